#!/usr/bin/env bash
# Builds "roomback.dat", the initial database that the first administrator
# login restores: loads sql/load.sql into a scratch cluster and writes a
# pg_dump archive of it.  Usage: make-roomback.sh SQLDIR OUTPUT
set -euo pipefail
sqldir=$(cd "$1" && pwd)
out=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/pgserver.sh"

tmp=$(mktemp -d /tmp/tessarium-roomback.XXXXXX)
chmod 755 "$tmp"
dir=$tmp/pgdata
PGPASSWORD=$(head -c 24 /dev/urandom | base64 | tr -d '/+=' | cut -c1-20)
export PGPASSWORD
trap 'pg_stop "$dir"; rm -rf "$tmp"' EXIT

TESSARIUM_PG_FSYNC=off pg_init "$dir" "$PGPASSWORD"
pg_start "$dir"
pg_psql "$dir" postgres -c "create database vek_tessarium"
(cd "$sqldir" && pg_psql "$dir" vek_tessarium -f load.sql)
"$PG_BIN/pg_dump" -h "$dir" -p 5432 -U sa -Fc -f "$out.tmp" vek_tessarium
mv "$out.tmp" "$out"
