#!/usr/bin/env bash
# Network benchmark (not a test): starts an office server and its
# synchronous standby on loopback addresses (tests/network/
# network-servers.sh) with a generated campus, and prints
#   - a one-day search through TLS against the same through the local socket
#   - a lending's save with the synchronous standby against without it
#   - the reconnect after the standby's promotion
# each the median of many runs, with the machine's load average.
#
# Usage: scripts/bench-network.sh [buildings]   (default 5: 200 rooms)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSARIUM_BUILD_DIR:-$top/build}
"$top/scripts/build.sh" --target test_network >/dev/null
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
cd "$build"
QT_QPA_PLATFORM=offscreen TESSARIUM_BUILD_DIR=$build bash "$top/tests/network/network-servers.sh" \
    --campus "${1:-5}" "$build/tests/test_network" --gtest_also_run_disabled_tests \
    --gtest_filter=NetworkBench.* | grep -Ev '^\[|^$|^Note:'
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
