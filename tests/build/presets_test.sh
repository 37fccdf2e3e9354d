#!/usr/bin/env bash
# Configures the presets that scripts/run, scripts/test and the README's commands configure, one after another in an
# order where each follows the others, in a copy of the source tree, and checks that each tree then holds what the
# README's table of presets says, whatever came before: presets_test.sh SOURCE_DIR
# The copy holds the tracked files as they stand in the working tree.
set -uo pipefail
source=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/support/check.sh
. "$here/../support/check.sh"

# What each preset's tree must hold: its folder, as the README's table names it, its build type, and whether it
# builds the tests and the benchmarks, treats warnings as errors and is sanitized.
#   preset  folder       build type      tests benchmarks errors sanitized
expected="
default  build/       RelWithDebInfo  OFF   OFF        OFF    OFF
dev      build-dev/   RelWithDebInfo  ON    ON         ON     OFF
debug    build-debug/ Debug           ON    OFF        OFF    OFF
asan     build-asan/  Debug           ON    ON         ON     ON
clang    build-clang/ RelWithDebInfo  ON    ON         ON     OFF"

copy=$work/source
mkdir -p "$copy"
(cd "$source" && git ls-files -z | tar --null --ignore-failed-read -T - -cf - 2>/dev/null) | tar -C "$copy" -xf - ||
    { fail "copying $source"; exit 1; }

# The README's table: | `preset` | `folder/` | what |
readme_folder() { sed -n "s/^| \`$1\` | \`\([^\`]*\)\` |.*/\1/p" "$source/README.md"; }

# A cache variable's value in a tree, OFF when it is not set.
cached() {
    local value
    value=$(sed -n "s/^$2:[A-Z]*=//p" "$copy/$1/CMakeCache.txt" 2>/dev/null)
    echo "${value:-OFF}"
}

# Every preset after every other, each of the first two again at the end: scripts/test's dev after scripts/run's
# default, and the other way round. The clang preset needs Clang, which only the code checks install: where it is
# missing it is left out, but not under CI.
presets=(default dev debug asan clang default dev)
if ! command -v clang++ >/dev/null && [ "${CI:-}" != true ]; then
    echo "the clang preset is left out: no clang++ (apt-get install clang)"
    presets=(default dev debug asan default dev)
    expected=$(grep -v '^clang ' <<<"$expected")
fi
for preset in "${presets[@]}"; do
    (cd "$copy" && cmake --preset "$preset") >"$work/$preset.log" 2>&1 ||
        fail "cmake --preset $preset: $(tail -n 20 "$work/$preset.log")"
done

while read -r preset folder type tests benchmarks errors sanitized; do
    [ -n "$preset" ] || continue
    [ "$(readme_folder "$preset")" = "$folder" ] ||
        fail "the README's table gives $preset the folder $(readme_folder "$preset"), expected $folder"
    [ -f "$copy/$folder/CMakeCache.txt" ] || { fail "$preset made no tree in $folder"; continue; }
    seen="$(cached "$folder" CMAKE_BUILD_TYPE) $(cached "$folder" ORRERY_BUILD_TESTS) \
$(cached "$folder" ORRERY_BUILD_BENCHMARKS) $(cached "$folder" CMAKE_COMPILE_WARNING_AS_ERROR) \
$(cached "$folder" ORRERY_SANITIZE)"
    [ "$seen" = "$type $tests $benchmarks $errors $sanitized" ] ||
        fail "$preset's tree ($folder) after every preset has build type, tests, benchmarks, warnings as errors and sanitizers $seen; expected $type $tests $benchmarks $errors $sanitized"
done <<<"$expected"
if [[ " ${presets[*]} " == *" clang "* ]] && [ "$(cached build-clang/ CMAKE_CXX_COMPILER)" != "$(command -v clang++)" ]; then
    fail "the clang tree builds with $(cached build-clang/ CMAKE_CXX_COMPILER)"
fi
exit $((failures > 0))
