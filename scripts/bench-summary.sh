#!/usr/bin/env bash
# Summary benchmark (not a test): generates a campus like the database
# benchmark's (buildings of 40 rooms, 13 periods, 20 weeks, about 60% of the
# cells used; 20 buildings, 800 rooms, by default) in a PostgreSQL server of
# its own and times the arrangement summary through the program's code:
# "显示" with every period and building up to the painted grid, the parts of
# that time, the program's peak memory, the filter, the printout pages and
# the export.
#
# Usage: scripts/bench-summary.sh [--keep DIR] [buildings]
#   --keep DIR  keeps the server and its generated campus in DIR (created
#               on the first run, started again on later ones, left running
#               afterwards), so a large campus is generated only once.  DIR/env
#               holds the server's environment (readable by this user only);
#               stop it with the line the script prints.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
keep=
if [ "${1:-}" = --keep ]; then
    keep=${2:?"--keep needs a folder"}
    shift 2
fi
buildings=${1:-20}
case $buildings in *[!0-9]* | "" | 0) echo "buildings must be a positive number" >&2; exit 2 ;; esac
build=${TESSARIUM_BUILD_DIR:-$top/build}
"$top/scripts/build.sh" --target bench_summary >/dev/null
. "$top/scripts/pgserver.sh"

db=bench_summary_$buildings
if [ -z "$keep" ]; then
    trap pg_scratch_stop EXIT
    pg_scratch_start bench-summary
    dir=$SCRATCH_DIR
    export PGPASSWORD=$SCRATCH_PASSWORD
else
    mkdir -p "$keep"
    keep=$(cd "$keep" && pwd)
    dir=$keep/pgdata
    if [ -f "$keep/env" ]; then
        . "$keep/env"
        pg_start "$dir"
    else
        PGPASSWORD=$(head -c 24 /dev/urandom | base64 | tr -d '/+=' | cut -c1-20)
        chmod 755 "$keep"
        TESSARIUM_PG_FSYNC=off pg_init "$dir" "$PGPASSWORD"
        pg_start "$dir"
        (umask 077 && printf 'export PGPASSWORD=%q\n' "$PGPASSWORD" >"$keep/env")
    fi
    export PGPASSWORD
    owner=""
    [ "$(id -u)" = 0 ] && owner="runuser -u postgres -- "
    trap 'echo "== kept in $keep; stop: $owner$PG_BIN/pg_ctl -D $dir -m fast stop"' EXIT
fi

if [ -z "$(pg_psql "$dir" postgres -At -c "select 1 from pg_database where datname = '$db'")" ]; then
    pg_psql "$dir" postgres -o /dev/null -c "create database ${db}_new"
    (cd "$top/sql" && pg_psql "$dir" "${db}_new" -o /dev/null -f load.sql)
    echo "generating $((buildings * 40)) rooms (load average $(cut -d' ' -f1-3 /proc/loadavg)) ..."
    t0=$SECONDS
    pg_psql "$dir" "${db}_new" -o /dev/null -v buildings="$buildings" -v per_building=40 -f "$top/bench/db/generate.sql"
    # Renamed only when complete, so an interrupted run leaves no half campus.
    pg_psql "$dir" postgres -o /dev/null -c "alter database ${db}_new rename to $db"
    echo "   generated in $((SECONDS - t0)) s"
else
    echo "reusing the kept $((buildings * 40))-room campus in $dir"
fi

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine skews the figures)"
TESSARIUM_PGDATA=$dir TESSARIUM_SA_PASSWORD=$PGPASSWORD QT_QPA_PLATFORM=offscreen \
    "$build/bench/bench_summary" "$db"
echo "load average afterwards: $(cut -d' ' -f1-3 /proc/loadavg)"
