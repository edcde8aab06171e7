#!/usr/bin/env bash
# Takes a picture of the main window after a query on the demo campus.
#
# Starts a throw-away PostgreSQL server and an X server (Xvfb), loads the
# demo campus, opens the main window, chooses the next two open days,
# queries, lends one room, and saves the window as a PNG.  Everything it
# started is stopped again.
#
# Usage: scripts/screenshot.sh [output.png]     (default: build/screenshot.png)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/deps.sh
scripts/build.sh
build=${TESSARIUM_BUILD_DIR:-$top/build}
out=$(realpath -m "${1:-$build/screenshot.png}")

. scripts/pgserver.sh
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    pg_scratch_stop
}
trap cleanup EXIT
pg_scratch_start shot
tmp=$SCRATCH_TMP
# The random password of this run reaches the program through the
# environment only.
export TESSARIUM_PGDATA=$SCRATCH_DIR
export TESSARIUM_SA_PASSWORD=$SCRATCH_PASSWORD
TESSARIUM_BUILD_DIR=$build scripts/demo-campus.sh vek_tessarium >/dev/null

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
display=$(cat "$tmp/display")
[ -n "$display" ] || { cat "$tmp/xvfb.log" >&2; exit 1; }

DISPLAY=:$display QT_QPA_PLATFORM=xcb "$build/tests/lending_screenshot" vek_tessarium "$out"
echo "Screenshot: $out"
