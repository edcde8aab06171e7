#!/usr/bin/env bash
# Summary benchmark (not a test): generates the 800-room campus of the
# database benchmark (20 buildings of 40 rooms, 13 periods, 20 weeks, about
# 60% of the cells used) in a throw-away PostgreSQL server and times the
# arrangement summary through the program's code: "显示" with every period
# and building up to the painted grid, the filter, the printout pages and
# the export.
#
# Usage: scripts/bench-summary.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSARIUM_BUILD_DIR:-$top/build}
"$top/scripts/build.sh" --target bench_summary
. "$top/scripts/pgserver.sh"

trap pg_scratch_stop EXIT
pg_scratch_start bench-summary
dir=$SCRATCH_DIR
export PGPASSWORD=$SCRATCH_PASSWORD
pg_psql "$dir" postgres -o /dev/null -c "create database bench_summary"
(cd "$top/sql" && pg_psql "$dir" bench_summary -o /dev/null -f load.sql)
echo "generating 800 rooms ..."
pg_psql "$dir" bench_summary -o /dev/null -v buildings=20 -v per_building=40 -f "$top/bench/db/generate.sql"

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine skews the figures)"
TESSARIUM_PGDATA=$dir TESSARIUM_SA_PASSWORD=$SCRATCH_PASSWORD QT_QPA_PLATFORM=offscreen \
    "$build/bench/bench_summary" bench_summary
echo "load average afterwards: $(cut -d' ' -f1-3 /proc/loadavg)"
