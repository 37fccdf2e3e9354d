#!/usr/bin/env bash
# Checks the notices in the web page's zip against what the page holds: notices_test.sh BUILD_DIR SOURCE_DIR
# Inside are what wasm-ld's link map shows, and what emcc writes into the page besides: its own JavaScript runtime
# and libraries, always, and the files the link command hands it with --js-library (none now).
set -uo pipefail
build=$1
source=$2
# shellcheck source=tests/support/check.sh
. "$(dirname "$0")/../support/check.sh"

# shellcheck source=tests/support/notices.sh
. "$source/tests/support/notices.sh"

(cd "$build" && cpack -G ZIP -B "$work/package" >"$work/cpack.log" 2>&1) || { fail "cpack: $(cat "$work/cpack.log")"; exit 1; }
zips=("$work"/package/orrery-*-web.zip)
[ -f "${zips[0]}" ] || { fail "cpack made no zip"; exit 1; }
unzip -q -j -d "$work/zip" "${zips[0]}"
notices=$work/zip/LICENSE.txt
[ -f "$notices" ] || { fail "the zip has no LICENSE.txt: $(ls "$work/zip")"; exit 1; }

inputs=("index.js(Emscripten's runtime and JavaScript libraries)")
read -r -a link <"$build/CMakeFiles/orrery.dir/link.txt"
for ((i = 0; i + 1 < ${#link[@]}; i++)); do
    case ${link[i]} in
    --js-library) inputs+=("index.js($(basename "${link[i + 1]}"))") ;;
    esac
done
check_notices "$notices" "$build/orrery.map" "$source/cmake/web-bundled-parts.txt" "$source/LICENSE" "the page" \
    "${inputs[@]}"

# The texts themselves, as the parts' own sources give them.
tr -d '\r' <"$notices" >"$work/notices"
while IFS='|' read -r part text; do
    grep -qF -- "$text" "$work/notices" || fail "LICENSE.txt lacks $part: $text"
done <<'EOF'
musl's copyright|Copyright © 2005-2020 Rich Felker, et al.
Emscripten's copyright|The Emscripten Authors
Emscripten's second licence|University of Illinois
EOF
[ $failures -eq 0 ]
