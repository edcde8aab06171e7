#!/usr/bin/env bash
# Benchmarks at several campus sizes (not a test): in one throw-away
# PostgreSQL server, generates each campus once (bench/db/generate.sql,
# 40 rooms a building) and runs on it the database benchmark
# (bench/db/bench.sql and bench-exam.sql), then the summary and the backup
# and restore through the program's own code (bench_summary,
# bench_backup).  At the end it prints every database figure at every size
# with its growth from the next smaller size, each run with the load
# average it met.
#
# Usage: scripts/bench-scale.sh [buildings ...]   (default: 80 20 10, i.e.
#        3,200, 800 and 400 rooms)
#   TESSARIUM_BENCH_PROGRAM=0 skips the program's benchmarks (database only).
# The import benchmark (scripts/bench-import.sh) and the grid benchmark
# (scripts/bench-grid.sh) run on their own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSARIUM_BUILD_DIR:-$top/build}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(80 20 10)
for b in "${sizes[@]}"; do
    case $b in *[!0-9]* | "" | 0) echo "buildings must be positive numbers" >&2; exit 2 ;; esac
done
program=${TESSARIUM_BENCH_PROGRAM:-1}
[ "$program" = 1 ] && "$top/scripts/build.sh" --target bench_summary bench_backup >/dev/null
. "$top/scripts/pgserver.sh"

trap pg_scratch_stop EXIT
pg_scratch_start bench-scale
tmp=$SCRATCH_TMP
dir=$SCRATCH_DIR
export PGPASSWORD=$SCRATCH_PASSWORD
export TESSARIUM_PGDATA=$dir TESSARIUM_SA_PASSWORD=$SCRATCH_PASSWORD
pg_psql "$dir" postgres -o /dev/null -c "create database bench_template"
(cd "$top/sql" && pg_psql "$dir" bench_template -o /dev/null -f load.sql)
load() { cut -d' ' -f1-3 /proc/loadavg; }

for b in "${sizes[@]}"; do
    db=bench_$b
    pg_psql "$dir" postgres -o /dev/null -c "create database $db template bench_template"
    echo "== $((b * 40)) rooms in $b buildings: generating (load average $(load)) ..."
    t0=$SECONDS
    pg_psql "$dir" "$db" -o /dev/null -v buildings="$b" -v per_building=40 -f "$top/bench/db/generate.sql"
    echo "   generated in $((SECONDS - t0)) s; $(pg_psql "$dir" "$db" -At -c \
        "select count(*) || ' cells, database ' || pg_size_pretty(pg_database_size(current_database())) from room_ap")"
    echo "   database functions (load average $(load)):"
    pg_psql "$dir" "$db" -f "$top/bench/db/bench.sql" -f "$top/bench/db/bench-exam.sql" | sed 's/^/   /'
    pg_psql "$dir" "$db" -At -F '|' -c "select pos, label, ms from bench_result order by pos" >"$tmp/result_$b"
    echo "   load average afterwards: $(load)" | tee "$tmp/load_$b"
    if [ "$program" = 1 ]; then
        echo "   summary through the program (load average $(load)):"
        QT_QPA_PLATFORM=offscreen "$build/bench/bench_summary" "$db" | sed 's/^/   /'
        echo "   backup and restore through the program (load average $(load)):"
        "$build/bench/bench_backup" "$db" "$tmp/roomback.dat" | sed 's/^/   /' || true
        rm -f "$tmp/roomback.dat"
    fi
    pg_psql "$dir" postgres -o /dev/null -c "drop database $db with (force)"
done

# Growth from each size to the next larger one (linear: the ratio of the
# room counts).
sorted=($(printf '%s\n' "${sizes[@]}" | sort -n -u))
for ((i = 1; i < ${#sorted[@]}; i++)); do
    small=${sorted[i - 1]} large=${sorted[i]}
    echo "== growth from $((small * 40)) to $((large * 40)) rooms (linear: $(awk -v a="$large" -v b="$small" \
        'BEGIN { printf "%.1f", a / b }')x; ${small}: $(cut -d: -f2 "$tmp/load_$small"), ${large}: $(cut -d: -f2 "$tmp/load_$large"))"
    join -t '|' -j 1 "$tmp/result_$small" "$tmp/result_$large" |
        awk -F '|' '{ printf "   %-56s %9.1f ms -> %9.1f ms  %5.2fx\n", $2, $3, $5, ($3 > 0 ? $5 / $3 : 0) }'
done
