#!/usr/bin/env bash
# Grid benchmark (not a test): builds bench_grid and times a full repaint,
# scrolling, sorting and filtering of a 5,000 x 100 grid, drawn offscreen.
#
# Usage: scripts/bench-grid.sh [rows] [columns]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSARIUM_BUILD_DIR:-$top/build}
"$top/scripts/build.sh" --target bench_grid
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine skews the figures)"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_grid" "$@"
