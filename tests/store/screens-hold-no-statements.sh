#!/usr/bin/env bash
# The screens' folders hold no statement text and no transaction control:
# statements live in src/store, transactions belong to units of work.
# Fails listing the offending lines.
set -uo pipefail
src=${1:?usage: $0 SRC_DIR}
folders=(lending arrange summary exam admin grid app import/dialog)
paths=()
for f in "${folders[@]}"; do paths+=("$src/$f"); done

# A string literal that starts a statement: select/insert/update/delete,
# {call, with, create/drop/alter/grant/revoke, begin/commit/rollback.
statements=$(grep -rnE --include='*.cpp' --include='*.h' \
    '"\s*(\{\s*call|select|insert|update|delete|with|create|drop|alter|grant|revoke|begin|commit|rollback|savepoint|truncate|lock|set)\s' \
    "${paths[@]}" | grep -vE ':[0-9]+:\s*(//|\*)')
transactions=$(grep -rnE --include='*.cpp' --include='*.h' \
    '\b(BeginTrans|CommitTrans|RollbackTrans|SetAutoCommit|ExecuteControl|SQLEndTran|SQL_AUTOCOMMIT)\b' "${paths[@]}")

status=0
if [ -n "$statements" ]; then
    echo "statement texts outside src/store:"
    echo "$statements"
    status=1
fi
if [ -n "$transactions" ]; then
    echo "transaction control outside units of work:"
    echo "$transactions"
    status=1
fi
[ $status = 0 ] && echo "no statement text or transaction control in: ${folders[*]}"
exit $status
