#!/usr/bin/env bash
# Prints what the last CTest run in a build folder skipped and why: each test function that
# skipped, with its reason and how many of its rows skipped for it, one a line. dev.sh and
# windows.sh end their passes with it.
#   scripts/list-skips.sh BUILD_DIR
set -euo pipefail

log=$1/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
# Qt Test writes "SKIP   : TestName::function(row) reason"; a row's name may hold parentheses
# of its own, and a Windows program ends its lines with a carriage return.
tr -d '\r' <"$log" | awk '
    /^SKIP   : / {
        line = substr($0, 10)
        open = index(line, "(")
        if (open == 0) next
        depth = 0
        for (i = open; i <= length(line); ++i) {
            c = substr(line, i, 1)
            if (c == "(") ++depth
            else if (c == ")" && --depth == 0) break
        }
        key = substr(line, 1, open - 1) "(): " substr(line, i + 2)
        if (!(key in rows)) order[++n] = key
        ++rows[key]
    }
    END {
        if (n == 0) print "skipped: nothing"
        for (k = 1; k <= n; ++k) {
            key = order[k]
            print "skipped: " key (rows[key] > 1 ? " (" rows[key] " rows)" : "")
        }
    }'
