#!/usr/bin/env bash
# Database benchmark (not a test): generates a large campus in a throw-away
# PostgreSQL server and times the timetable functions on it, then does the
# same at half the size, to show that the costs grow linearly.
#
# Usage: scripts/bench-db.sh [size factor]
#   factor 1 (default): 800 rooms in 20 buildings, 13 periods, 20 weeks,
#   three semesters, about 60% of the cells used; the second run has half
#   as many buildings (and rooms).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
factor=${1:-1}
. "$top/scripts/pgserver.sh"

full=$(awk -v f="$factor" 'BEGIN { n = int(20 * f + 0.5); if (n < 2) n = 2; print n }')
half=$(( full / 2 ))

trap pg_scratch_stop EXIT
pg_scratch_start bench
tmp=$SCRATCH_TMP
dir=$SCRATCH_DIR
export PGPASSWORD=$SCRATCH_PASSWORD
pg_psql "$dir" postgres -o /dev/null -c "create database bench_template"
(cd "$top/sql" && pg_psql "$dir" bench_template -o /dev/null -f load.sql)

run() {
    local buildings=$1 db=bench_$1
    pg_psql "$dir" postgres -o /dev/null -c "create database $db template bench_template"
    echo "== $((buildings * 40)) rooms in $buildings buildings: generating ..."
    local t0=$SECONDS
    pg_psql "$dir" "$db" -o /dev/null -v buildings="$buildings" -v per_building=40 \
        -f "$top/bench/db/generate.sql"
    echo "   generated in $((SECONDS - t0)) s; timing (load average: $(cut -d' ' -f1-3 /proc/loadavg)) ..."
    pg_psql "$dir" "$db" -f "$top/bench/db/bench.sql" -f "$top/bench/db/bench-exam.sql"
    pg_psql "$dir" "$db" -At -F '|' -c "select pos, label, ms from bench_result order by pos" >"$tmp/result_$buildings"
    # The exam wizard's steps through the program's own code (when built).
    local exam_bench=${TESSARIUM_BUILD_DIR:-$top/build}/bench/bench_exam
    if [ -x "$exam_bench" ]; then
        echo "   exam wizard through the program (load average: $(cut -d' ' -f1-3 /proc/loadavg)):"
        TESSARIUM_PGDATA=$dir TESSARIUM_SA_PASSWORD=$PGPASSWORD QT_QPA_PLATFORM=offscreen "$exam_bench" "$db"
    fi
    echo "   load average afterwards: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine skews the figures)"
    pg_psql "$dir" postgres -o /dev/null -c "drop database $db"
}

run "$full"
run "$half"

echo "== growth from $((half * 40)) to $((full * 40)) rooms (linear: about $(awk -v a="$full" -v b="$half" 'BEGIN { printf "%.1f", a / b }')x)"
join -t '|' -j 1 "$tmp/result_$half" "$tmp/result_$full" |
    awk -F '|' '{ printf "   %-52s %9.1f ms -> %9.1f ms  %5.2fx\n", $2, $3, $5, ($3 > 0 ? $5 / $3 : 0) }'
