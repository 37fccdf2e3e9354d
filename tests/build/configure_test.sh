#!/usr/bin/env bash
# Configures the project in a build tree of the test's own, as a packager or a parent project would, and checks what
# the configure does: configure_test.sh SOURCE_DIR CASE [CMAKE ARGUMENTS ...]
# The arguments after CASE (the generator and the compilers of the build that runs the test) go to every configure.
# CASE is one of:
#   x11         where X11 cannot be found, the configure stops with one line that names its Debian package
set -uo pipefail
source=$1
case=$2
shift 2
# shellcheck source=tests/support/check.sh
. "$(dirname "$0")/../support/check.sh"

# Runs cmake with the given arguments; the status is cmake's, its output in $work/configure.log.
configure() {
    cmake "$@" >"$work/configure.log" 2>&1
}

case $case in
x11)
    # As on a machine without libx11-dev: FindX11 is not even asked.
    if configure -S "$source" -B "$work/build" "$@" -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON; then
        fail "the configure went on without X11"
    fi
    line='The window needs a package that is missing; install it with: apt-get install libx11-dev'
    [ "$(sed 's/^ *//' "$work/configure.log" | grep -cxF -- "$line")" -eq 1 ] ||
        fail "the configure did not say, on one line: $line"
    errors=$(grep -c '^CMake Error' "$work/configure.log")
    [ "$errors" -eq 1 ] || fail "$errors errors, expected the one"
    [ "$failures" -eq 0 ] || sed 's/^/    /' "$work/configure.log" >&2
    ;;
*)
    fail "no case named $case"
    ;;
esac
exit $((failures > 0))
