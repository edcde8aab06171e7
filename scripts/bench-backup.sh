#!/usr/bin/env bash
# Backup and restore benchmark (not a test): generates the 800-room campus
# of the database benchmark in a throw-away PostgreSQL server, then backs it
# up and restores it through the program's own code (bench_backup), as
# "备份" and "还原" of the system settings do.  Targets: backup within 30 s,
# restore within 60 s.
#
# Usage: scripts/bench-backup.sh [buildings]   (default 20: 800 rooms)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSARIUM_BUILD_DIR:-$top/build}
buildings=${1:-20}
"$top/scripts/build.sh" --target bench_backup >/dev/null
. "$top/scripts/pgserver.sh"

trap pg_scratch_stop EXIT
pg_scratch_start bench-backup
dir=$SCRATCH_DIR
# The password reaches psql and the program through the environment only.
export PGPASSWORD=$SCRATCH_PASSWORD
export TESSARIUM_PGDATA=$SCRATCH_DIR
export TESSARIUM_SA_PASSWORD=$SCRATCH_PASSWORD
pg_psql "$dir" postgres -o /dev/null -f "$top/sql/roles.sql"
pg_psql "$dir" postgres -o /dev/null -c "create database vek_tessarium"
(cd "$top/sql" && pg_psql "$dir" vek_tessarium -o /dev/null -f load.sql)
echo "== $((buildings * 40)) rooms in $buildings buildings: generating ..."
t0=$SECONDS
pg_psql "$dir" vek_tessarium -o /dev/null -v buildings="$buildings" -v per_building=40 -f "$top/bench/db/generate.sql"
echo "   generated in $((SECONDS - t0)) s; $(pg_psql "$dir" vek_tessarium -At -c \
    "select count(*) || ' cells, database ' || pg_size_pretty(pg_database_size('vek_tessarium')) from room_ap")"
echo "   load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
"$build/bench/bench_backup" vek_tessarium "$SCRATCH_TMP/roomback.dat" || status=$?
echo "   load average afterwards: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine skews the figures)"
[ $status -eq 3 ] && echo "   a target was missed"
exit $status
