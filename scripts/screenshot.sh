#!/usr/bin/env bash
# Takes pictures of the program's screens on the demo campus.
#
# Starts a throw-away PostgreSQL server and an X server (Xvfb), loads the
# demo campus, and runs every picture program of the build (build/tests/
# *_screenshot): the main window after a query and a lending, then each
# screen's own pictures.  All pictures land in one folder.  Everything it
# started is stopped again.
#
# Usage: scripts/screenshot.sh [folder]     (default: build/screenshots)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/deps.sh
scripts/build.sh
build=${TESSARIUM_BUILD_DIR:-$top/build}
out=$(realpath -m "${1:-$build/screenshots}")
mkdir -p "$out"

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

export DISPLAY=:$display QT_QPA_PLATFORM=xcb
# The main window first, on the demo campus as loaded; then every other screen.
"$build/tests/lending_screenshot" vek_tessarium "$out"
for program in "$build"/tests/*_screenshot; do
    [ "$(basename "$program")" = lending_screenshot ] && continue
    "$program" vek_tessarium "$out"
done
echo "Pictures: $out"
