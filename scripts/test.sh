#!/usr/bin/env bash
# Installs what is missing, builds, starts a throw-away PostgreSQL server,
# runs every test against it and stops it again.
# Extra arguments go to ctest (for example: -R grid).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/deps.sh
scripts/build.sh
build=${TESSARIUM_BUILD_DIR:-$top/build}

. scripts/pgserver.sh
trap pg_scratch_stop EXIT
pg_scratch_start test
# The password lives in the environment of the test processes, never on a
# command line.
export TESSARIUM_PGDATA=$SCRATCH_DIR
export TESSARIUM_SA_PASSWORD=$SCRATCH_PASSWORD
# The template every database test copies: the initial database as the
# program creates it at the first administrator login.
PGPASSWORD=$TESSARIUM_SA_PASSWORD pg_psql "$TESSARIUM_PGDATA" postgres -f "$top/sql/roles.sql"
PGPASSWORD=$TESSARIUM_SA_PASSWORD pg_psql "$TESSARIUM_PGDATA" postgres -c "create database tess_template"
PGPASSWORD=$TESSARIUM_SA_PASSWORD "$PG_BIN/pg_restore" -h "$TESSARIUM_PGDATA" -p 5432 -U sa \
    -d tess_template --exit-on-error "$build/roomback.dat"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
