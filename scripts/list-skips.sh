#!/usr/bin/env bash
# Prints what the last CTest run in a build folder skipped and why: each skipped test function
# with its reason, one a line. dev.sh and windows.sh end their passes with it.
#   scripts/list-skips.sh BUILD_DIR
set -euo pipefail

log=$1/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
# Qt Test writes "SKIP   : tst_name::function(row) reason"; a Windows program ends its lines with
# a carriage return.
skips=$(tr -d '\r' <"$log" | sed -n 's/^SKIP   : /skipped: /p' | sort -u)
echo "${skips:-skipped: nothing}"
