#!/usr/bin/env bash
# Runs every pgTAP file of this folder (tests/sql/*.sql) against a fresh
# copy of the initial database on the test server that scripts/test.sh
# started, then drops the copy.  Each file runs in its own transaction and
# rolls back, so the files do not see each other's data.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${TESSARIUM_PGDATA:?run the tests through scripts/test.sh}"
: "${TESSARIUM_SA_PASSWORD:?run the tests through scripts/test.sh}"
PG_BIN=${PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}
export PGPASSWORD=$TESSARIUM_SA_PASSWORD
export PGHOST=$TESSARIUM_PGDATA PGPORT=5432 PGUSER=sa
db=tess_pgtap_$$

psql_admin() { "$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -d postgres "$@"; }
trap 'psql_admin -c "drop database if exists $db with (force)" >/dev/null 2>&1 || true' EXIT

psql_admin -c "create database $db template tess_template"
"$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -d "$db" -c "create extension pgtap"
cd "$here"
pg_prove --psql-bin "$PG_BIN/psql" -d "$db" --ext .sql *.sql
