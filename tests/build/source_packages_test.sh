#!/usr/bin/env bash
# Checks the pinned fetch of Debian source packages (cmake/debian_source.cmake) on a tarball of the test's own, already
# in the folder, so that nothing is fetched: source_packages_test.sh SOURCE_DIR
# In copies of the table cmake/source-packages.txt, with the pin of freeglut rewritten: the tarball whose SHA-256 the
# table gives is used, at the pinned version; one with another SHA-256 stops the configure, before it is used, with
# one line that names the package, the expected digest and the digest found; so do a package the table does not pin
# and a pin without a whole digest.
set -uo pipefail
source=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/support/check.sh
. "$here/../support/check.sh"

# The test's own tarball, named for a version with an epoch and a Debian revision, which its name leaves out.
mkdir -p "$work/source"
tarball=$work/source/freeglut_9.8.7.orig.tar.xz
printf 'not really freeglut\n' >"$tarball"
digest=$(sha256sum "$tarball" | cut -d' ' -f1)
wrong=0000000000000000000000000000000000000000000000000000000000000000

# A copy of the project's table, its comments kept, with freeglut's line replaced by the given one.
table_with() {
    sed "s/^freeglut .*/$1/" "$source/cmake/source-packages.txt" >"$work/source-packages.txt"
}

# Runs the function on PACKAGE; the status is cmake's, the output in $work/case.log.
run_case() {
    cmake -DMODULE="$source/cmake/debian_source.cmake" -DPACKAGE="$1" -DDIR="$work/source" \
        -DTABLE="$work/source-packages.txt" -P "$here/debian_source_case.cmake" >"$work/case.log" 2>&1
}

# The case stopped with this one line as its only error, and used nothing.
stops_with() {
    local name=$1 line=$2
    if [ "$(sed 's/^ *//' "$work/case.log" | grep -cxF -- "$line")" -ne 1 ] ||
        [ "$(grep -c '^CMake Error' "$work/case.log")" -ne 1 ] || grep -q '^used ' "$work/case.log"; then
        fail "$name: expected to stop with the one line \"$line\"; it said:
$(sed 's/^/    /' "$work/case.log")"
    fi
}

grep -q '^freeglut ' "$source/cmake/source-packages.txt" || fail "the project's table does not pin freeglut"

table_with "freeglut    2:9.8.7-3   $digest"
if run_case freeglut; then
    grep -qxF "used $tarball at 2:9.8.7-3" "$work/case.log" ||
        fail "the pinned tarball: expected it used at 2:9.8.7-3; it said: $(cat "$work/case.log")"
else
    fail "the pinned tarball was refused: $(cat "$work/case.log")"
fi

table_with "freeglut    2:9.8.7-3   $wrong"
run_case freeglut && fail "a tarball with another digest than the pinned one was used"
stops_with "another digest" "Debian source package freeglut: freeglut_9.8.7.orig.tar.xz has SHA-256 $digest, expected $wrong (source-packages.txt pins 2:9.8.7-3)"

run_case libglu && fail "a package the table does not pin was used"
stops_with "not pinned" "Debian source package libglu: not pinned in source-packages.txt, which must name every package fetched"

table_with "freeglut    2:9.8.7-3   ${digest:0:40}"
run_case freeglut && fail "a pin without a whole digest was taken"
stops_with "no whole digest" "Debian source package freeglut: source-packages.txt has no version and SHA-256 for it: freeglut    2:9.8.7-3   ${digest:0:40}"

exit $((failures > 0))
