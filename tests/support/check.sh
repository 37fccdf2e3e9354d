# shellcheck shell=bash
# Sourced by the tests written in shell: a folder of the test's own in $work, removed when the test ends (a test that
# sets its own EXIT trap removes it there), and fail, which says what fell short and counts it in $failures.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}
