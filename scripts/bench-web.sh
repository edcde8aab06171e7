#!/usr/bin/env bash
# Web service benchmark (not a test): generates the benchmark campus (800
# rooms in 20 buildings, 13 periods, 20 weeks, about 60% of the cells used)
# in a throw-away PostgreSQL server, starts tessarium-web on 127.0.0.1
# with its read-only login and measures with wrk, on loopback only and for
# a fixed time each:
#   the free rooms of a day (two periods), 50 concurrent clients, all
#   asking the same question (answered mostly from the service's cache);
#   the free rooms of 60 different questions (five days, six period sets,
#   with and without a seat bound), 50 concurrent clients, and the same
#   with the cache turned off (every answer read from the database);
#   a room's week, one client;
# then the service's peak memory.  Prints the load average beside the
# figures: the machine is shared, other work skews them.
#
# Usage: scripts/bench-web.sh [seconds per run, default 10]
# TESSARIUM_WEB_SESSIONS / TESSARIUM_WEB_THREADS override the service's
# session pool and worker threads (4 and 64 by default).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-10}
build=${TESSARIUM_BUILD_DIR:-$top/build}
command -v wrk >/dev/null || { echo "wrk is missing: run scripts/deps.sh" >&2; exit 1; }
"$top/scripts/build.sh" --target tessarium-web >/dev/null
. "$top/scripts/pgserver.sh"

service=
cleanup() {
    [ -n "$service" ] && kill "$service" 2>/dev/null && wait "$service" 2>/dev/null || true
    pg_scratch_stop
}
trap cleanup EXIT
pg_scratch_start webbench
tmp=$SCRATCH_TMP
dir=$SCRATCH_DIR
export PGPASSWORD=$SCRATCH_PASSWORD
pg_psql "$dir" postgres -o /dev/null -c "create database vek_tessarium"
(cd "$top/sql" && pg_psql "$dir" vek_tessarium -o /dev/null -f load.sql)
echo "== generating 800 rooms ..."
pg_psql "$dir" vek_tessarium -o /dev/null -v buildings=20 -v per_building=40 -f "$top/bench/db/generate.sql"
pg_psql "$dir" vek_tessarium -o /dev/null -c "vacuum analyze"
room=$(pg_psql "$dir" vek_tessarium -At -c "select min(id) from room_xueqi where room_xueqi = 0")
day=$(pg_psql "$dir" vek_tessarium -At -c "select xueqi_startday + 1 from configer where xueqi = 0")

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
TESSARIUM_PGDATA=$dir TESSARIUM_SA_PASSWORD=$PGPASSWORD TESSARIUM_WEB_PORT=$port \
    "$top/scripts/web.sh" setup "$tmp/web.conf" >/dev/null
[ -n "${TESSARIUM_WEB_SESSIONS:-}" ] && echo "sessions=$TESSARIUM_WEB_SESSIONS" >>"$tmp/web.conf"
[ -n "${TESSARIUM_WEB_THREADS:-}" ] && echo "threads=$TESSARIUM_WEB_THREADS" >>"$tmp/web.conf"
base=http://127.0.0.1:$port
# start_service [extra setting]: (re)starts the service, waits until it answers.
start_service() {
    if [ -n "$service" ]; then kill "$service" && wait "$service" 2>/dev/null || true; fi
    cp "$tmp/web.conf" "$tmp/run.conf"
    [ -n "${1:-}" ] && echo "$1" >>"$tmp/run.conf"
    TESSARIUM_PGDATA=$dir "$build/tessarium-web" --config "$tmp/run.conf" 2>>"$tmp/web.log" &
    service=$!
    for _ in $(seq 100); do
        python3 -c "import urllib.request as u; u.urlopen('$base/api/meta', timeout=1)" 2>/dev/null && break
        sleep 0.1
    done
}
start_service

# wrk prints the 95th percentile through this report.
cat > "$tmp/p95.lua" <<'LUA'
done = function(summary, latency, requests)
    io.write(string.format("    p95 %.1f ms, %d requests, %d errors\n", latency:percentile(95) / 1000,
        summary.requests, summary.errors.status + summary.errors.connect + summary.errors.read + summary.errors.timeout))
end
LUA
# Sixty different free-room questions, asked in turn.
{
    echo "paths = {"
    for d in 0 1 2 3 4; do
        date=$(date -d "$day + $d day" +%F)
        for p in 1,2 3,4 5,6 7,8 9,10 1,2,3,4; do
            echo "  \"/api/free?date=$date&periods=$p\", \"/api/free?date=$date&periods=$p&seats=60\","
        done
    done
    echo "}"
    cat <<'LUA'
counter = 0
request = function()
    counter = counter + 1
    return wrk.format("GET", paths[(counter % #paths) + 1])
end
LUA
    cat "$tmp/p95.lua"
} >"$tmp/varied.lua"
free="$base/api/free?date=$day&periods=1,2"
week="$base/api/room?id=$room&week=3"
rooms=$(python3 -c "import json, urllib.request as u; print(json.load(u.urlopen('$free'))['count'])")
echo "== free rooms of $day, periods 1,2: $rooms rooms; 50 clients for ${secs}s (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
wrk -t2 -c50 -d"${secs}s" --latency -s "$tmp/p95.lua" "$free" | grep -E "Latency|50%|99%|Requests/sec|Non-2xx|p95"
echo "== 60 different free-room questions; 50 clients for ${secs}s (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
wrk -t2 -c50 -d"${secs}s" --latency -s "$tmp/varied.lua" "$base" | grep -E "Latency|50%|99%|Requests/sec|Non-2xx|p95"
peak=$(grep -E 'VmHWM' /proc/$service/status | tr -s ' ')
start_service cache_ms=0
echo "== the same without the cache; 50 clients for ${secs}s (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
wrk -t2 -c50 -d"${secs}s" --latency -s "$tmp/varied.lua" "$base" | grep -E "Latency|50%|99%|Requests/sec|Non-2xx|p95"
echo "== a room's week, 1 client for ${secs}s (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
wrk -t1 -c1 -d"${secs}s" --latency -s "$tmp/p95.lua" "$week" | grep -E "Latency|50%|99%|Requests/sec|Non-2xx|p95"
echo "== service memory: with the cache $peak; without: $(grep -E 'VmHWM' /proc/$service/status | tr -s ' ')"
echo "   load average afterwards: $(cut -d' ' -f1-3 /proc/loadavg)"
