#!/usr/bin/env bash
# A standby server that takes over when the office server fails.
#
# On the office server's PC (after scripts/serve.sh):
#   scripts/standby.sh allow [--data DIR]
#       creates the replication login "tessarium_replica" (its password is
#       asked for, or taken from $TESSARIUM_REPLICA_PASSWORD)
# On the standby's PC (with the office's ca.crt copied there):
#   scripts/standby.sh create --primary HOST[:PORT] --ca ca.crt --listen ADDRS [--port N]
#                             [--name NAMES] [--allow NETS] [--data DIR]
#       copies the office server (pg_basebackup) into DIR (default: this
#       PC's private server folder, which must not exist yet) and starts it
#       as a streaming replica over a verified TLS connection; it serves the
#       office's networks with a certificate of its own names
# Back on the office server's PC:
#   scripts/standby.sh sync [--data DIR]
#       waits until the standby streams, then makes replication synchronous:
#       a commit is confirmed to a clerk only once it is on both servers
#   scripts/standby.sh async [--data DIR]
#       lets the office server go on alone while the standby is away for a
#       long time (otherwise every save waits for it)
# When the office server has failed, on the standby's PC:
#   scripts/standby.sh promote [--data DIR]
#       makes the standby the office server; the clerks' programs, whose
#       server name lists both ("a,b"), find it on their next command.
#       Never start the old server again as it was: make it the new
#       standby with "create" (after moving its folder away).
#   scripts/standby.sh status [--data DIR]
#
# The replication password is never written on a command line; on the
# standby it lives only in PostgreSQL's own postgresql.auto.conf (mode 600).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/pgserver.sh"

command=${1:-}
[ $# -gt 0 ] && shift
datadir= primary= ca= listen= port= names= allow=
while [ $# -gt 0 ]; do
    case $1 in
    --data) datadir=$2; shift 2 ;;
    --primary) primary=$2; shift 2 ;;
    --ca) ca=$2; shift 2 ;;
    --listen) listen=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --name) names=$2; shift 2 ;;
    --allow) allow=$2; shift 2 ;;
    *) echo "standby.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
datadir=${datadir:-$(pg_private_dir)}
readonly standby_name=tessarium_standby replica_role=tessarium_replica

replica_password() {
    if [ -n "${TESSARIUM_REPLICA_PASSWORD:-}" ]; then
        printf '%s' "$TESSARIUM_REPLICA_PASSWORD"
        return
    fi
    [ -t 0 ] || { echo "standby.sh: no terminal to ask for the replication password: set TESSARIUM_REPLICA_PASSWORD" >&2; exit 1; }
    local pw
    read -r -s -p "Password of the replication login $replica_role: " pw
    echo >&2
    [ -n "$pw" ] || { echo "standby.sh: the password must not be empty" >&2; exit 1; }
    printf '%s' "$pw"
}

# psql as "sa" on the local server; PGPASSWORD from TESSARIUM_SA_PASSWORD
# when set, else psql asks.
sa_sql() {
    if [ -n "${TESSARIUM_SA_PASSWORD:-}" ]; then
        PGPASSWORD=$TESSARIUM_SA_PASSWORD pg_sql "$datadir" postgres "$@"
    else
        pg_sql "$datadir" postgres "$@"
    fi
}

case $command in
allow)
    # The password reaches the server inside the statement only (psql takes
    # it from the environment), never on a command line or in the log.
    TESSARIUM_REPLICA_PASSWORD=$(replica_password) sa_sql <<EOF
\\getenv pw TESSARIUM_REPLICA_PASSWORD
set log_statement = 'none';
select format('create role %I replication login', '$replica_role')
 where not exists (select 1 from pg_roles where rolname = '$replica_role') \\gexec
alter role $replica_role password :'pw';
EOF
    echo "The replication login $replica_role may connect from the networks that serve.sh allows."
    ;;
create)
    [ -n "$primary" ] && [ -n "$ca" ] && [ -n "$listen" ] ||
        { echo "standby.sh create: give --primary HOST[:PORT], --ca FILE and --listen ADDRS" >&2; exit 2; }
    if [ -e "$datadir/PG_VERSION" ]; then
        echo "standby.sh: $datadir holds a server already; move it away first" >&2
        exit 1
    fi
    phost=${primary%:*}
    pport=5432
    [ "$phost" != "$primary" ] && pport=${primary##*:}
    [[ $phost =~ ^[A-Za-z0-9._-]+$ && $pport =~ ^[0-9]+$ ]] || { echo "standby.sh: not a server: $primary" >&2; exit 2; }
    password=$(replica_password)
    mkdir -p "$datadir"
    chmod 700 "$datadir"
    [ "$(id -u)" = 0 ] && chown postgres:postgres "$datadir"
    # The server's owner reads the authority's certificate from a copy of
    # its own while the backup runs.
    catmp=$(mktemp -d /tmp/tessarium-ca.XXXXXX)
    trap 'rm -rf "$catmp"' EXIT
    cp "$ca" "$catmp/ca.crt"
    chmod 755 "$catmp"
    chmod 644 "$catmp/ca.crt"
    # runuser keeps the environment: the password travels in PGPASSWORD.
    PGPASSWORD=$password pg_as_owner "$PG_BIN/pg_basebackup" -D "$datadir" -R -X stream -c fast \
        -d "host=$phost port=$pport user=$replica_role sslmode=verify-full sslrootcert=$catmp/ca.crt application_name=$standby_name" \
        2> >(grep -v 'skipping special file' >&2)
    unset password
    auto=$datadir/postgresql.auto.conf
    # The copy came with the office's certificate authority: from now on the
    # standby verifies the office server with that copy.  A standby never
    # waits for a standby of its own (after a promotion it runs alone).
    sed -i -e "s#$catmp/ca.crt#$datadir/tessarium-tls/ca.crt#g" -e '/^synchronous_standby_names/d' "$auto"
    chmod 600 "$auto"
    # Its own address, port and certificate; the networks of the office.
    serve_args=(--data "$datadir" --listen "$listen")
    [ -n "$port" ] && serve_args+=(--port "$port")
    [ -n "$names" ] && serve_args+=(--name "$names")
    [ -n "$allow" ] && serve_args+=(--allow "$allow")
    "$top/scripts/serve.sh" "${serve_args[@]}" >/dev/null
    pg_start "$datadir"
    echo "The standby runs in $datadir and follows $primary."
    echo "Now run 'scripts/standby.sh sync' on the office server."
    ;;
sync)
    for _ in $(seq 60); do
        n=$(sa_sql -At -c "select count(*) from pg_stat_replication where application_name = '$standby_name' and state = 'streaming'")
        [ "$n" -gt 0 ] && break
        sleep 1
    done
    [ "$n" -gt 0 ] || { echo "standby.sh: no standby streams from this server" >&2; exit 1; }
    sa_sql -c "alter system set synchronous_standby_names = '$standby_name'" -c "select pg_reload_conf()" >/dev/null
    echo "Synchronous: every confirmed commit is on the standby too."
    ;;
async)
    sa_sql -c "alter system reset synchronous_standby_names" -c "select pg_reload_conf()" >/dev/null
    echo "The server no longer waits for a standby."
    ;;
promote)
    pg_as_owner "$PG_BIN/pg_ctl" -D "$datadir" -w -t 60 promote >/dev/null
    echo "The standby in $datadir is now the office server."
    ;;
status)
    if [ -f "$datadir/standby.signal" ]; then echo "standby"; else echo "main server"; fi
    pg_as_owner "$PG_BIN/pg_ctl" -D "$datadir" status | head -1
    ;;
*)
    sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
    [ -z "$command" ] || [ "$command" = help ] || exit 2
    ;;
esac
