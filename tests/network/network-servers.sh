#!/usr/bin/env bash
# Starts the servers of the network tests on loopback addresses only, runs
# the command given (the test program), and removes the servers again.
#
#   main     the office server (scripts/serve.sh): TLS and SCRAM on
#            127.0.0.1 and 127.0.0.2, clients of 127.0.0.1 allowed; its
#            certificate names localhost and 127.0.0.1 only
#   standby  a synchronous streaming replica of main (scripts/standby.sh)
#   plain    a server without TLS
#   narrow   an office server that allows only 127.0.0.2 (loopback clients
#            come from 127.0.0.1, i.e. from a network not listed)
#
# Each cluster gets a free TCP port; a fresh random "sa" password lives in
# the environment of the run only.  With `--campus N` the main server's
# database gets a generated campus of N buildings (benchmarks).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${TESSARIUM_BUILD_DIR:-$top/build}
. "$top/scripts/pgserver.sh"
campus=0
if [ "${1:-}" = --campus ]; then
    campus=$2
    shift 2
fi

tmp=$(mktemp -d /tmp/tessarium-net.XXXXXX)
chmod 755 "$tmp"
cleanup() {
    for d in main standby plain narrow; do
        if [ -f "$tmp/$d/PG_VERSION" ]; then pg_stop "$tmp/$d"; fi
    done
    rm -rf "$tmp"
}
trap cleanup EXIT

used=" "
free_port() {
    local p
    for _ in $(seq 200); do
        p=$((20000 + RANDOM % 30000))
        if [[ $used != *" $p "* ]] && [ -z "$(ss -Htln "sport = :$p")" ]; then
            used="$used$p "
            echo "$p"
            return
        fi
    done
    echo "no free port" >&2
    return 1
}

password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=' | cut -c1-20)
export TESSARIUM_SA_PASSWORD=$password PGPASSWORD=$password
export TESSARIUM_REPLICA_PASSWORD
TESSARIUM_REPLICA_PASSWORD=$(head -c 24 /dev/urandom | base64 | tr -d '/+=' | cut -c1-20)
main_port=$(free_port)
standby_port=$(free_port)
plain_port=$(free_port)
narrow_port=$(free_port)

# One initdb (the slow part); the other clusters are copies of it.
TESSARIUM_PG_FSYNC=off pg_init "$tmp/main" "$password"
cp -a "$tmp/main" "$tmp/plain"
cp -a "$tmp/main" "$tmp/narrow"
pg_start "$tmp/main"
"$top/scripts/serve.sh" --data "$tmp/main" --listen 127.0.0.1,127.0.0.2 --port "$main_port" \
    --allow 127.0.0.1/32 --name localhost,127.0.0.1 >/dev/null

# The working database on the main server, as the first "sa" login makes it.
pg_sql "$tmp/main" postgres -o /dev/null -f "$top/sql/roles.sql"
pg_sql "$tmp/main" postgres -o /dev/null -c "create database tess_net"
"$PG_BIN/pg_restore" -h "$tmp/main" -p "$main_port" -U sa -d tess_net --exit-on-error "$build/roomback.dat"
if [ "$campus" -gt 0 ]; then
    pg_sql "$tmp/main" tess_net -o /dev/null -v buildings="$campus" -v per_building=40 \
        -f "$top/bench/db/generate.sql"
fi

"$top/scripts/standby.sh" allow --data "$tmp/main" >/dev/null
"$top/scripts/standby.sh" create --data "$tmp/standby" --primary "127.0.0.1:$main_port" \
    --ca "$tmp/main/tessarium-tls/ca.crt" --listen 127.0.0.1 --port "$standby_port" \
    --name localhost,127.0.0.1 >/dev/null
"$top/scripts/standby.sh" sync --data "$tmp/main" >/dev/null

cat >>"$tmp/plain/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $plain_port
unix_socket_directories = '$tmp/plain'
CONF
echo "host all all 127.0.0.1/32 scram-sha-256" >>"$tmp/plain/pg_hba.conf"
pg_start "$tmp/plain"

# The same authority as the main server's: only the network differs.
pg_start "$tmp/narrow"
mkdir -p "$tmp/narrow/tessarium-tls"
cp "$tmp/main/tessarium-tls/ca.key" "$tmp/main/tessarium-tls/ca.crt" "$tmp/narrow/tessarium-tls/"
"$top/scripts/serve.sh" --data "$tmp/narrow" --listen 127.0.0.1 --port "$narrow_port" \
    --allow 127.0.0.2/32 --name localhost,127.0.0.1 >/dev/null

# A certificate authority the servers do not know.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$tmp/other-ca.key" \
    -subj "/CN=Another authority" -days 2 -out "$tmp/other-ca.crt" 2>/dev/null
cp "$tmp/main/tessarium-tls/ca.crt" "$tmp/office-ca.crt"
chmod 644 "$tmp/office-ca.crt" "$tmp/other-ca.crt"

export TESSARIUM_NET_MAIN_DATA=$tmp/main TESSARIUM_NET_STANDBY_DATA=$tmp/standby
export TESSARIUM_NET_MAIN_PORT=$main_port TESSARIUM_NET_STANDBY_PORT=$standby_port
export TESSARIUM_NET_PLAIN_PORT=$plain_port TESSARIUM_NET_NARROW_PORT=$narrow_port
export TESSARIUM_NET_CA=$tmp/office-ca.crt TESSARIUM_NET_OTHER_CA=$tmp/other-ca.crt
export TESSARIUM_NET_SCRIPTS=$top/scripts
unset PGPASSWORD
"$@"
