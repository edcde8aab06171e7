#!/usr/bin/env bash
# Loads the demo campus (sql/demo/campus.sql) into a working database of
# the private PostgreSQL server that scripts/run.sh starts, so that a new
# user sees a living system: buildings, a few hundred rooms, restricted
# rooms, this semester's timetable, lendings in the history.
#
# Usage: scripts/demo-campus.sh [database]     (default: vek_tessarium)
#
# The database is created from roomback.dat when it does not exist yet; a
# database that already holds rooms is left alone.  The password of "sa"
# comes from $TESSARIUM_SA_PASSWORD or is asked for; it is never put on a
# command line.  The server's data folder is $TESSARIUM_PGDATA, else the
# private server's folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/pgserver.sh"

db=${1:-vek_tessarium}
dir=$(pg_private_dir)
build=${TESSARIUM_BUILD_DIR:-$top/build}

if [ ! -f "$dir/PG_VERSION" ]; then
    echo "No private PostgreSQL server in $dir: start the program once with scripts/run.sh." >&2
    exit 1
fi
pg_start "$dir"

if [ -z "${TESSARIUM_SA_PASSWORD:-}" ]; then
    read -r -s -p "Password of sa: " TESSARIUM_SA_PASSWORD
    echo
fi
export PGPASSWORD=$TESSARIUM_SA_PASSWORD

exists=$(pg_psql "$dir" postgres -At -v db="$db" <<<"select 1 from pg_database where datname = :'db'")
if [ "$exists" != 1 ]; then
    if [ ! -f "$build/roomback.dat" ]; then
        echo "Building roomback.dat ..."
        mkdir -p "$build"
        "$top/scripts/make-roomback.sh" "$top/sql" "$build/roomback.dat"
    fi
    echo "Creating database $db from roomback.dat ..."
    pg_psql "$dir" postgres -f "$top/sql/roles.sql"
    pg_psql "$dir" postgres -v db="$db" <<<'create database :"db"'
    "$PG_BIN/pg_restore" -h "$dir" -p 5432 -U sa -d "$db" --exit-on-error "$build/roomback.dat"
fi

echo "Loading the demo campus into $db ..."
pg_psql "$dir" "$db" -1 -o /dev/null -f "$top/sql/demo/campus.sql"
pg_psql "$dir" "$db" -c "select (select count(*) from building)::integer as \"教学楼\",
                                (select count(*) from room)::integer as \"教室\",
                                (select count(*) from room_xueqi where room_xueqi = 0 and limit_xz <> 1000)::integer as \"受限教室\",
                                (select count(*) from room_ap where ap_user not in ('', '禁用'))::integer as \"已安排的格\",
                                (select count(*) from tessarium_lend_history)::integer as \"借用历史\""
