#!/usr/bin/env bash
# Checks that the suite writes nothing in the source tree: every test builds and writes in the build tree, or in a
# folder of its own. Run first and last, as the set-up and the clean-up of the fixture every test requires:
#   source_tree_test.sh snapshot SOURCE_DIR BUILD_DIR     keeps what git says of the tree, and the time, in BUILD_DIR
#   source_tree_test.sh untouched SOURCE_DIR BUILD_DIR    git says the same now, and no file changed since, but in
#                                                         BUILD_DIR itself (which may lie inside the source tree)
# "What git says" takes in the files it ignores, so that a build folder a test makes beside the sources shows too.
set -uo pipefail
mode=$1
source=$2
build=$3
# shellcheck source=tests/support/check.sh
. "$(dirname "$0")/../support/check.sh"
kept=$build/source-tree
status() { git -C "$source" status --porcelain=v1 --ignored --untracked-files=normal 2>&1; }

case $mode in
snapshot)
    mkdir -p "$kept"
    touch "$kept/stamp"
    status >"$kept/status"
    ;;
untouched)
    [ -f "$kept/stamp" ] || { fail "no snapshot in $kept: the fixture's set-up did not run"; exit 1; }
    diff "$kept/status" <(status) >"$work/status.diff" ||
        fail "git says otherwise of the source tree after the suite than before it (< before, > after):
$(grep '^[<>]' "$work/status.diff" | head -n 20)"
    written=$(find "$source" \( -path "$source/.git" -o -path "$build" \) -prune -o -newer "$kept/stamp" -print |
        head -n 20)
    [ -z "$written" ] || fail "these changed in the source tree while the suite ran:
$written"
    ;;
*)
    fail "no mode named $mode"
    ;;
esac
exit $((failures > 0))
