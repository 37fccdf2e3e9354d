#!/usr/bin/env bash
# Checks the one folder the web page is served from, build-web/page: folder_test.sh BUILD_DIR SOURCE_DIR
# It holds exactly the page's files, the zip holds exactly the same, every file the zip's README names is in it, and
# the README's serve command serves that folder and nothing of the build tree.
set -uo pipefail
build=$1
source=$2
# shellcheck source=tests/support/check.sh
. "$(dirname "$0")/../support/check.sh"

expected=$'LICENSE.txt\nREADME.txt\nfavicon.png\nindex.html\nindex.js\npage.css\npage.js'
folder=$(cd "$build/page" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
[ "$folder" = "$expected" ] || fail "build-web/page holds: $(tr '\n' ' ' <<<"$folder"), expected: $(tr '\n' ' ' <<<"$expected")"

(cd "$build" && cpack -G ZIP -B "$work/package" >"$work/cpack.log" 2>&1) || { fail "cpack: $(cat "$work/cpack.log")"; exit 1; }
zips=("$work"/package/orrery-*-web.zip)
[ -f "${zips[0]}" ] || { fail "cpack made no zip"; exit 1; }
unzip -q -d "$work/zip" "${zips[0]}"
# The zip holds one folder, named for the package, with the page's files in it.
inside=("$work"/zip/*)
if [ ${#inside[@]} -ne 1 ] || [ ! -d "${inside[0]}" ]; then
    fail "the zip does not hold one folder: $(ls "$work/zip")"
fi
zipped=$(cd "${inside[0]}" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
[ "$zipped" = "$expected" ] || fail "the zip holds: $(tr '\n' ' ' <<<"$zipped"), expected: $(tr '\n' ' ' <<<"$expected")"
while read -r name; do
    cmp -s "$build/page/$name" "${inside[0]}/$name" || fail "$name in the zip is not the page folder's"
done <<<"$expected"

# Every file the page's README names is beside it, and it points to nothing the zip lacks.
readme=$build/page/README.txt
names=$(grep -oE '\b[A-Za-z0-9_.-]+\.(html|js|wasm|png|txt|md)\b' "$readme" | LC_ALL=C sort -u)
while read -r name; do
    [ -e "$build/page/$name" ] || fail "README.txt names $name, which the zip lacks"
done <<<"$names"
! grep -qiE 'https?://[^1]' "$readme" || fail "README.txt links outside the zip: $(grep -oiE 'https?://[^ ]*' "$readme")"

# The README's serve command, on a port of the test's own, serves the page and nothing of the build tree.
command=$(grep -oE 'python3 -m http.server [^#]*' "$source/README.md" | head -n 1)
grep -qE -- '-d build-web/page( |$)' <<<"$command" || fail "the README's serve command serves something else: $command"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$source" && exec python3 -m http.server -b 127.0.0.1 -d "$build/page" "$port" >"$work/server.log" 2>&1) &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
status() {
    python3 - "http://127.0.0.1:$port/$1" <<'PY'
import sys, urllib.error, urllib.request
try:
    print(urllib.request.urlopen(sys.argv[1], timeout=10).status)
except urllib.error.HTTPError as error:
    print(error.code)
except OSError:
    print(0)
PY
}
for _ in $(seq 100); do [ "$(status index.html)" = 200 ] && break; sleep 0.1; done
for name in index.html index.js page.css page.js README.txt; do
    [ "$(status "$name")" = 200 ] || fail "the served folder does not give $name"
done
for name in CMakeCache.txt orrery.map Makefile page/index.html; do
    [ "$(status "$name")" = 404 ] || fail "the served folder gives $name, which is the build tree's"
done
[ "$failures" -eq 0 ]
