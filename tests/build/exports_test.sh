#!/usr/bin/env bash
# Checks that the program alone exports its stand-in for Xlib's XMapWindow, which gives the window its identity:
#   exports_test.sh EXECUTABLES
# EXECUTABLES lists every executable of the build, one a line as "TARGET FILE" (written by the configure). orrery must
# export XMapWindow, for the toolkit's call to reach it; no other may, or the toolkit in a test or a benchmark would
# name its windows as the program's.
set -uo pipefail
list=$1
# shellcheck source=tests/support/check.sh
. "$(dirname "$0")/../support/check.sh"

[ -f "$list" ] || { fail "no list of executables at $list"; exit 1; }
checked=0
while read -r target file; do
    if [ ! -f "$file" ]; then
        fail "$target is not built ($file)"
        continue
    fi
    exported=$(nm -D --defined-only "$file" | awk '$3 == "XMapWindow"')
    if [ "$target" = orrery ]; then
        [ -n "$exported" ] || fail "orrery does not export XMapWindow: the toolkit would map its window unnamed"
    else
        [ -z "$exported" ] || fail "$target exports XMapWindow ($exported), which only orrery may"
    fi
    checked=$((checked + 1))
done <"$list"
grep -q '^orrery ' "$list" || fail "the list does not hold orrery"
[ "$checked" -gt 1 ] || fail "the list holds $checked executable(s), expected orrery and those of the tests"
[ "$failures" -eq 0 ] && echo "checked $checked executables"
exit $((failures > 0))
