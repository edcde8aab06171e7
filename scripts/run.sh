#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tessarium on its private
# PostgreSQL server.
#
# On first use the server is created in the user's data folder
# (~/.local/share/Tessarium/pgdata, /var/lib/tessarium/pgdata for root, or
# $TESSARIUM_PGDATA) with the administrator role "sa".  Its password is asked
# for twice on the terminal, or taken from $TESSARIUM_SA_PASSWORD for
# scripted set-ups; it is never stored and never put on a command line.
# The server is started when it is not running; it keeps running after the
# program ends.  Extra arguments go to the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/deps.sh
# Only the program (and roomback.dat beside it), not the tests.
scripts/build.sh --target tessarium
build=${TESSARIUM_BUILD_DIR:-$top/build}

. scripts/pgserver.sh
datadir=$(pg_private_dir)

if [ ! -f "$datadir/PG_VERSION" ]; then
    echo "Creating the private PostgreSQL server in $datadir"
    if [ -n "${TESSARIUM_SA_PASSWORD:-}" ]; then
        sa_password=$TESSARIUM_SA_PASSWORD
    else
        if [ ! -t 0 ]; then
            echo "No terminal to ask for the password of \"sa\": set TESSARIUM_SA_PASSWORD." >&2
            exit 1
        fi
        while :; do
            read -r -s -p 'Password for the database administrator "sa": ' sa_password
            echo
            read -r -s -p 'The same password again: ' sa_again
            echo
            if [ -z "$sa_password" ]; then
                echo "The password must not be empty." >&2
            elif [ "$sa_password" != "$sa_again" ]; then
                echo "The two passwords differ; please try again." >&2
            else
                break
            fi
        done
        unset sa_again
    fi
    mkdir -p "$(dirname "$datadir")"
    # pg_init hands the password to initdb through a private file.
    pg_init "$datadir" "$sa_password"
    unset sa_password
fi

pg_start "$datadir"
# The program looks for roomback.dat in its working directory.
cd "$build"
TESSARIUM_PGDATA=$datadir exec ./tessarium "$@"
