#!/usr/bin/env bash
# Builds the page with the web preset's settings where dpkg-query is out of reach, as on a machine whose Emscripten
# is not Debian's package, and checks that it is the page the web tests built, notices and all:
#   no_dpkg_test.sh SOURCE_DIR BUILD_DIR      BUILD_DIR: the tree the web tests built the page in
set -uo pipefail
source=$1
built=$2
# shellcheck source=tests/support/check.sh
. "$(dirname "$0")/../support/check.sh"

# Every program on PATH but dpkg-query, each the first of its name, as links in a folder of the test's own.
bin=$work/bin
mkdir -p "$bin"
IFS=: read -r -a dirs <<<"$PATH"
for dir in "${dirs[@]}"; do
    for tool in "$dir"/*; do
        name=${tool##*/}
        if [ "$name" != dpkg-query ] && [ -x "$tool" ] && [ ! -e "$bin/$name" ]; then
            ln -s "$tool" "$bin/$name"
        fi
    done
done
if PATH=$bin command -v dpkg-query >/dev/null; then
    fail "dpkg-query is still on the test's PATH"
    exit 1
fi

tree=$work/build
if ! (cd "$source" && PATH=$bin cmake --preset web -B "$tree" && PATH=$bin cmake --build "$tree") >"$work/build.log" 2>&1
then
    fail "the page does not build without dpkg-query: $(grep -m1 -A3 -E 'Error|error' "$work/build.log")"
    exit 1
fi
files() { (cd "$1/page" && find . -type f | LC_ALL=C sort); }
[ "$(files "$tree")" = "$(files "$built")" ] ||
    fail "without dpkg-query the page's folder holds $(files "$tree" | tr '\n' ' '), the web tests' $(files "$built" | tr '\n' ' ')"
diff "$built/page/LICENSE.txt" "$tree/page/LICENSE.txt" >"$work/notices.diff" ||
    fail "without dpkg-query the notices differ from the web tests' page's (< with it, > without):
$(grep '^[<>]' "$work/notices.diff" | head -n 10)"
exit $((failures > 0))
