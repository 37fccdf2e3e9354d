#!/usr/bin/env bash
# Configures the project in a build tree of the test's own, as a packager or a parent project would, and checks what
# the configure does: configure_test.sh SOURCE_DIR CASE [CMAKE ARGUMENTS ...]
# The arguments after CASE (the generator and the compilers of the build that runs the test) go to every configure.
# CASE is one of:
#   x11         where X11 cannot be found, the configure stops with one line that names its Debian package
#   subproject  added with add_subdirectory to a parent project (tests/build/parent) that has its own install rules,
#               its own package and targets named as the project's tests once were, it configures, its targets keep
#               to names of their own, and installing the parent installs only the parent's file
set -uo pipefail
source=$1
case=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/support/check.sh
. "$here/../support/check.sh"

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
subproject)
    # Taken in as it comes, the project's tests and benchmarks stay off: none of them is the parent's to run.
    configure -S "$here/parent" -B "$work/plain" "$@" -DORRERY_SOURCE_DIR="$source" ||
        { fail "the parent project does not configure: $(cat "$work/configure.log")"; exit 1; }
    tests=$(cd "$work/plain" && ctest -N | sed -n 's/^ *Test *#[0-9]*: //p' | tr '\n' ' ')
    [ "$tests" = "parent.runs " ] || fail "the parent's tests are not its own alone: $tests"

    # With them on, the parent's targets named as the project's tests once were must not clash with its own.
    configure -S "$here/parent" -B "$work/build" "$@" -DORRERY_SOURCE_DIR="$source" \
        -DORRERY_BUILD_TESTS=ON -DORRERY_BUILD_BENCHMARKS=ON ||
        { fail "with the tests on, the parent project does not configure: $(sed 's/^/    /' "$work/configure.log")"; exit 1; }
    executables=$(cut -d' ' -f1 "$work/build/orrery/executables.txt")
    [ "$(wc -l <<<"$executables")" -gt 5 ] || fail "the project made few executables: $executables"
    others=$(grep -v '^orrery' <<<"$executables")
    [ -z "$others" ] || fail "executables of the project with names not its own: $others"

    # Installing the parent, with nothing built, installs the parent's one file: the project adds no install rule
    # (its own would fail, as the program is not built), and the package is the parent's.
    for build in plain build; do
        if cmake --install "$work/$build" --prefix "$work/$build-installed" >"$work/install.log" 2>&1; then
            installed=$(cd "$work/$build-installed" && find . -type f | sort | tr '\n' ' ')
            [ "$installed" = "./share/parent/CMakeLists.txt " ] ||
                fail "$build: installing the parent installed $installed"
        else
            fail "$build: installing the parent failed: $(cat "$work/install.log")"
        fi
        grep -qx 'set(CPACK_PACKAGE_NAME "parent")' "$work/$build/CPackConfig.cmake" ||
            fail "$build: the package is not the parent's: $(grep CPACK_PACKAGE_NAME "$work/$build/CPackConfig.cmake")"
    done
    ;;
*)
    fail "no case named $case"
    ;;
esac
exit $((failures > 0))
