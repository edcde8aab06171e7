#!/usr/bin/env bash
# Builds "roomback.dat", the initial database that the first administrator
# login restores: loads sql/load.sql into a scratch cluster and writes a
# pg_dump archive of it.  Usage: make-roomback.sh SQLDIR OUTPUT
set -euo pipefail
sqldir=$(cd "$1" && pwd)
out=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/pgserver.sh"

trap pg_scratch_stop EXIT
pg_scratch_start roomback
dir=$SCRATCH_DIR
export PGPASSWORD=$SCRATCH_PASSWORD
pg_psql "$dir" postgres -c "create database vek_tessarium"
(cd "$sqldir" && pg_psql "$dir" vek_tessarium -f load.sql)
"$PG_BIN/pg_dump" -h "$dir" -p 5432 -U sa -Fc -f "$out.tmp" vek_tessarium
mv "$out.tmp" "$out"
