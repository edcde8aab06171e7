#!/usr/bin/env bash
# Web service benchmark (not a test): generates the benchmark campus (800
# rooms in 20 buildings, 13 periods, 20 weeks, about 60% of the cells used)
# in a throw-away PostgreSQL server, starts tessarium-web on 127.0.0.1
# with its read-only login and measures with wrk, on loopback only and for
# a fixed time each:
#   the free rooms of a day (two periods), 50 concurrent clients;
#   a room's week, one client;
# then the service's peak memory.  Prints the load average beside the
# figures: the machine is shared, other work skews them.
#
# Usage: scripts/bench-web.sh [seconds per run, default 10]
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
TESSARIUM_PGDATA=$dir "$build/tessarium-web" --config "$tmp/web.conf" 2>"$tmp/web.log" &
service=$!
base=http://127.0.0.1:$port
for _ in $(seq 100); do
    python3 -c "import urllib.request as u; u.urlopen('$base/api/meta', timeout=1)" 2>/dev/null && break
    sleep 0.1
done

# wrk prints the 95th percentile through this report.
cat > "$tmp/p95.lua" <<'LUA'
done = function(summary, latency, requests)
    io.write(string.format("    p95 %.1f ms, %d requests, %d errors\n", latency:percentile(95) / 1000,
        summary.requests, summary.errors.status + summary.errors.connect + summary.errors.read + summary.errors.timeout))
end
LUA
free="$base/api/free?date=$day&periods=1,2"
week="$base/api/room?id=$room&week=3"
rooms=$(python3 -c "import json, urllib.request as u; print(json.load(u.urlopen('$free'))['count'])")
echo "== free rooms of $day, periods 1,2: $rooms rooms; 50 clients for ${secs}s (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
wrk -t2 -c50 -d"${secs}s" --latency -s "$tmp/p95.lua" "$free" | grep -E "Latency|50%|99%|Requests/sec|Non-2xx|p95"
echo "== a room's week, 1 client for ${secs}s (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
wrk -t1 -c1 -d"${secs}s" --latency -s "$tmp/p95.lua" "$week" | grep -E "Latency|50%|99%|Requests/sec|Non-2xx|p95"
echo "== service memory: $(grep -E 'VmHWM' /proc/$service/status | tr -s ' ')"
echo "   load average afterwards: $(cut -d' ' -f1-3 /proc/loadavg)"
