#!/usr/bin/env bash
# Timetable import benchmark (not a test): 20,000 meetings, a large
# university's term, against a campus of the database benchmark
# (bench/db/generate.sql, 40 rooms a building; 800 rooms by default) in a
# throw-away PostgreSQL server.
#
#   1. preview only (--dry-run) into the next semester, emptied first, as a
#      new term is: reading, checking, conflict query;
#   2. the import itself into that semester (one transaction);
#   3. preview only into this semester, whose timetable is 60% full, so
#      most meetings come out as conflicts;
#   4. preview of the next semester right after the import;
#   5. memory on two files just under the size limit that are no
#      timetables (millions of short lines, one huge line).
# Each step reports wall time and peak memory of the command; the command's
# own last line splits its time into reading and preview, and writing.
#
# Usage: scripts/bench-import.sh [--keep] [meetings] [buildings]
#        (default 20000 meetings, 20 buildings; 80 buildings: 3,200 rooms)
#   --keep  leaves the server and its database running afterwards, for
#           measuring statements by hand; the script prints how to reach
#           it (a file holding the environment) and how to stop it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
keep=0
if [ "${1:-}" = --keep ]; then
    keep=1
    shift
fi
meetings=${1:-20000}
case $meetings in *[!0-9]* | "") echo "meetings must be a number" >&2; exit 2 ;; esac
buildings=${2:-20}
case $buildings in *[!0-9]* | "" | 0) echo "buildings must be a positive number" >&2; exit 2 ;; esac
build=${TESSARIUM_BUILD_DIR:-$top/build}
. "$top/scripts/pgserver.sh"

"$top/scripts/build.sh" --target tessarium-import >/dev/null
trap pg_scratch_stop EXIT
pg_scratch_start bench-import
tmp=$SCRATCH_TMP
dir=$SCRATCH_DIR
export PGPASSWORD=$SCRATCH_PASSWORD
if [ $keep = 1 ]; then
    # The environment of the kept server, readable by this user only.
    (umask 077 && printf 'export TESSARIUM_PGDATA=%q TESSARIUM_PASSWORD=%q PGPASSWORD=%q\n' \
        "$dir" "$SCRATCH_PASSWORD" "$SCRATCH_PASSWORD" >"$tmp/env")
    keep_note() {
        echo "== kept: . $tmp/env; psql -h $dir -U sa bench_import"
        local owner=""
        [ "$(id -u)" = 0 ] && owner="runuser -u postgres -- "
        echo "   stop:  $owner$PG_BIN/pg_ctl -D $dir -m fast stop; rm -rf $tmp"
    }
    trap keep_note EXIT
fi
pg_psql "$dir" postgres -o /dev/null -c "create database bench_import"
(cd "$top/sql" && pg_psql "$dir" bench_import -o /dev/null -f load.sql)
echo "== generating the $((buildings * 40))-room campus ..."
t0=$SECONDS
pg_psql "$dir" bench_import -o /dev/null -v buildings="$buildings" -v per_building=40 -f "$top/bench/db/generate.sql"
# The next semester starts empty, as a new term does (closed slots of the
# restricted rooms stay closed).
pg_psql "$dir" bench_import -o /dev/null -c "
  update room_ap a set ap_user = '' from room_xueqi x
   where x.id = a.ap_roomid and x.room_xueqi = 1 and a.ap_user not in ('', '禁用')" -c "vacuum analyze room_ap"
echo "   generated in $((SECONDS - t0)) s"

# The file: distinct (room, weekday, double period) slots, Monday to
# Friday, in the academic-affairs form, weeks of four kinds.
file=$tmp/课表.csv
pg_psql "$dir" bench_import -At -F ',' -o "$file.body" -c "
  select '课程' || s.k, '教学班' || (s.k % 997), v.roomname,
         '\"星期' || (array['一','二','三','四','五'])[s.d] || '第' || (2 * s.p - 1) || '-' || (2 * s.p) || '节{'
         || (array['第1-16周','1-15周(单)','2-16周|双周','1-8周'])[1 + s.k % 4] || '}\"'
    from (select row_number() over (order by hashint4(r.id * 100 + d * 10 + p)) as k, r.id, d, p
            from room_xueqi r, generate_series(1, 5) d, generate_series(1, 6) p
           where r.room_xueqi = 1) s
    join view_tessarium v on v.id = s.id
   where s.k <= $meetings
   order by s.k"
{ echo '课程名称,教学班,上课地点,上课时间'; cat "$file.body"; } >"$file"
echo "   file: $(wc -l <"$file") lines, $(du -k "$file" | cut -f1) KB"

export TESSARIUM_PGDATA=$dir TESSARIUM_PASSWORD=$SCRATCH_PASSWORD XDG_CONFIG_HOME=$tmp/config
run() {
    local label=$1
    shift
    local status=0
    /usr/bin/time -f '%e %M' -o "$tmp/time" "$build/tessarium-import" "$file" --server '(local)' \
        --database bench_import "$@" >"$tmp/out" 2>&1 || status=$?
    # The last line holds the figures (a failing command adds a line before).
    read -r secs kb < <(tail -n 1 "$tmp/time")
    printf '== %-44s %6.2f s  %5d MB  exit %d  (load average %s)\n' "$label" "$secs" $((kb / 1024)) "$status" \
        "$(cut -d' ' -f1-3 /proc/loadavg)"
    sed 's/^/   /' "$tmp/out"
}
run "preview, empty next semester (--dry-run)" --semester 1 --dry-run
run "import into the next semester" --semester 1
pg_psql "$dir" bench_import -At -c "select '   cells written: ' || count(*) from room_ap a join room_xueqi x on x.id = a.ap_roomid
                                    where x.room_xueqi = 1 and a.ap_user like '课程%'"
run "preview, this semester 60% full (--dry-run)" --semester 0 --dry-run
# Preview right after the import, before the server refreshed any
# statistics itself (the import refreshes those of the timetable).
run "preview right after the import (--dry-run)" --semester 1 --dry-run

# Memory on files that are not timetables: millions of short lines, and
# one huge line, both just under the size limit; both are refused early.
{ echo '课程名称,上课地点,上课时间'; awk 'BEGIN { for (i = 0; i < 2700000; i++) print "a,b,c" }'; } >"$tmp/short.csv"
{ echo '课程名称,上课地点,上课时间'; head -c 16000000 /dev/zero | tr '\0' 'x'; echo; } >"$tmp/long.csv"
for f in short long; do
    /usr/bin/time -f '%e %M' -o "$tmp/time" "$build/tessarium-import" "$tmp/$f.csv" --semester 1 --dry-run \
        --server '(local)' --database bench_import >"$tmp/out" 2>&1 || true
    read -r secs kb < <(tail -n 1 "$tmp/time")
    printf '== %-44s %6.2f s  %5d MB  (load average %s)\n' "$f lines file ($(du -m "$tmp/$f.csv" | cut -f1) MB)" "$secs" \
        $((kb / 1024)) "$(cut -d' ' -f1-3 /proc/loadavg)"
    sed 's/^/   /' "$tmp/out"
done
