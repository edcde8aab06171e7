#!/usr/bin/env bash
# Configures and builds Tessarium into ./build (or $TESSARIUM_BUILD_DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSARIUM_BUILD_DIR:-$top/build}
gen=()
command -v ninja >/dev/null && [ ! -f "$build/Makefile" ] && gen=(-G Ninja)
# A compiler cache, where the machine has one, shares objects between builds.
# Paths are hashed relative to the folder above the checkout, so that several
# checkouts side by side share their objects.
if command -v ccache >/dev/null; then
    gen+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$top")} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
fi
cmake -S "$top" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=${TESSARIUM_BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build" -j"$(nproc)" "$@"
