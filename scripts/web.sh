#!/usr/bin/env bash
# The read-only web pages of free rooms and room timetables (tessarium-web).
#
#   scripts/web.sh setup [CONFIG]   creates (or renews) the service's login
#                                   and writes its settings file
#   scripts/web.sh start [CONFIG]   builds and starts the service
#
# CONFIG is the service's settings file (default /etc/tessarium/web.conf for
# root, else ~/.config/tessarium/web.conf).  Setup generates the login's
# password and writes it only there, readable by its owner alone (mode
# 600); the service refuses a settings file that others can read.
#
# Setup connects as "sa": to the private server by default, or to the
# office server named by TESSARIUM_WEB_SERVER (host name); the sa password
# comes from TESSARIUM_SA_PASSWORD or is asked on the terminal.  Other
# settings written by setup: TESSARIUM_WEB_DATABASE (vek_tessarium),
# TESSARIUM_WEB_LISTEN (127.0.0.1: put the university's web server in
# front), TESSARIUM_WEB_PORT (8080), TESSARIUM_WEB_LOGIN
# (tessarium_web_login).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSARIUM_BUILD_DIR:-$top/build}
cmd=${1:-}
if [ "$(id -u)" = 0 ]; then default_cfg=/etc/tessarium/web.conf; else default_cfg=${XDG_CONFIG_HOME:-$HOME/.config}/tessarium/web.conf; fi
cfg=${2:-$default_cfg}

case "$cmd" in
setup)
    . "$top/scripts/pgserver.sh"
    database=${TESSARIUM_WEB_DATABASE:-vek_tessarium}
    login=${TESSARIUM_WEB_LOGIN:-tessarium_web_login}
    [[ "$login" =~ ^[a-z_][a-z0-9_]*$ ]] || { echo "The login name must be lower-case letters, digits and _." >&2; exit 1; }
    if [ -n "${TESSARIUM_SA_PASSWORD:-}" ]; then
        PGPASSWORD=$TESSARIUM_SA_PASSWORD
    else
        [ -t 0 ] || { echo "No terminal to ask for the password of \"sa\": set TESSARIUM_SA_PASSWORD." >&2; exit 1; }
        read -r -s -p 'Password of the database administrator "sa": ' PGPASSWORD
        echo
    fi
    export PGPASSWORD
    if [ -n "${TESSARIUM_WEB_SERVER:-}" ]; then
        server=$TESSARIUM_WEB_SERVER
        # Over the network only to the verified office server (its
        # authority's certificate: TESSARIUM_SERVER_CA, or libpq's default).
        export PGSSLMODE=verify-full
        [ -n "${TESSARIUM_SERVER_CA:-}" ] && export PGSSLROOTCERT=$TESSARIUM_SERVER_CA
        run_psql() { psql -X -q -v ON_ERROR_STOP=1 -h "$server" -U sa -d "$database" "$@"; }
    else
        server="(local)"
        datadir=$(pg_private_dir)
        run_psql() { pg_psql "$datadir" "$database" "$@"; }
    fi
    password=$(head -c 32 /dev/urandom | base64 | tr -d '/+=' | cut -c1-32)
    # The statements (with the password) go through standard input, never
    # on a command line.  The role tessarium_web holds the rights.
    # Nothing of this session reaches the server's log, not even on error.
    run_psql <<SQL
set log_statement = 'none';
set log_min_error_statement = 'panic';
do \$\$
begin
    if not exists (select 1 from pg_roles where rolname = 'tessarium_web') then
        create role tessarium_web nologin;
    end if;
    if exists (select 1 from pg_roles where rolname = '$login') then
        alter role $login login password '$password';
    else
        create role $login login password '$password';
    end if;
end
\$\$;
grant tessarium_web to $login;
SQL
    umask 077
    mkdir -p "$(dirname "$cfg")"
    cat > "$cfg" <<CFG
# tessarium-web settings (written by scripts/web.sh setup).  Holds a
# password: keep it readable by the service alone.
server=$server
database=$database
user=$login
password=$password
listen=${TESSARIUM_WEB_LISTEN:-127.0.0.1}
port=${TESSARIUM_WEB_PORT:-8080}
sessions=4
threads=64
CFG
    chmod 600 "$cfg"
    echo "Login $login set up; settings written to $cfg"
    ;;
start)
    [ -f "$cfg" ] || { echo "No settings file $cfg: run scripts/web.sh setup first." >&2; exit 1; }
    "$top/scripts/deps.sh"
    "$top/scripts/build.sh" --target tessarium-web >/dev/null
    if [ "$(grep -E '^server=' "$cfg" | cut -d= -f2-)" = "(local)" ]; then
        . "$top/scripts/pgserver.sh"
        export TESSARIUM_PGDATA=$(pg_private_dir)
    fi
    exec "$build/tessarium-web" --config "$cfg"
    ;;
*)
    echo "Usage: scripts/web.sh setup|start [CONFIG]" >&2
    exit 2
    ;;
esac
