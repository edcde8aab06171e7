#!/usr/bin/env bash
# Runs pages.mjs in headless Chromium.  Installs the driver (puppeteer-core,
# pinned in package.json; it downloads no browser) into NODE_DIR on first
# use.  Usage: run.sh NODE_DIR pages.mjs-arguments...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$1
shift
if [ ! -f "$dir/node_modules/puppeteer-core/package.json" ]; then
    mkdir -p "$dir"
    cp "$here/package.json" "$dir/package.json"
    (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error >&2)
fi
NODE_PATH=$dir/node_modules exec node "$here/pages.mjs" "$dir/node_modules" "$@"
