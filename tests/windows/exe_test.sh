#!/usr/bin/env bash
# Checks the Windows build's files without running them: exe_test.sh BUILD_DIR SOURCE_DIR CHECK
# CHECK is one of:
#   self-contained  orrery.exe is a window program that needs no DLL beyond what Windows itself has
#   resources       it carries the program's icon (under the name the toolkit looks for) and the project's version
#   zip             cpack makes a zip of orrery.exe, the README for Windows and the licence with the notices
#   manifest        its application manifest: it runs as its user, is made for Windows 10 and 11, and is DPI aware
#   readme          the zip's README.txt: plain text with CRLF for Windows users, saying how to start it and the keys
#   notices         the zip's LICENSE.txt: the project's licence, then a notice for each part of another work that the
#                   link map shows inside orrery.exe, and none for a part that is not inside
set -uo pipefail
build=$1
source=$2
check=$3
exe=$build/orrery.exe
# shellcheck source=tests/support/check.sh
. "$(dirname "$0")/../support/check.sh"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")

# Unpacks the zip cpack makes into $work/zip, or stops.
unpack_zip() {
    (cd "$build" && cpack -G ZIP -B "$work/package" >"$work/cpack.log" 2>&1) ||
        { fail "cpack: $(cat "$work/cpack.log")"; exit 1; }
    local zips=("$work"/package/orrery-*.zip)
    [ -f "${zips[0]}" ] || { fail "cpack made no zip"; exit 1; }
    mkdir -p "$work/zip"
    unzip -q -j -d "$work/zip" "${zips[0]}"
}

# shellcheck source=tests/support/notices.sh
. "$source/tests/support/notices.sh"

# Every line of a file ends in CRLF.
all_crlf() { ! grep -qv $'\r$' "$1"; }

[ -f "$exe" ] || { echo "FAIL: no $exe" >&2; exit 1; }
case $check in
self-contained)
    headers=$(x86_64-w64-mingw32-objdump -p "$exe")
    grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "not a window program (it would open a console)"
    for flag in DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA; do
        grep -qw "$flag" <<<"$headers" || fail "not built with $flag"
    done
    # What every 64-bit Windows has; the toolkit and the compiler's runtime must be inside the executable.
    while read -r dll; do
        case ${dll,,} in
        kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | msvcrt.dll | opengl32.dll | glu32.dll | winmm.dll) ;;
        *) fail "needs $dll, which Windows does not have" ;;
        esac
    done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
    ;;
resources)
    rc=$(x86_64-w64-mingw32-windres -i "$exe" -O rc 2>&1) || fail "windres cannot read the resources: $rc"
    grep -qE '^"GLUT_ICON" 14 ' <<<"$rc" || fail "no icon named GLUT_ICON, which the toolkit gives its windows"
    for value in "ProductName\", \"Orrery" "FileVersion\", \"$version" "ProductVersion\", \"$version" \
        "OriginalFilename\", \"orrery.exe"; do
        grep -qF "VALUE \"$value" <<<"$rc" || fail "no version value $value\""
    done
    grep -qE "FILEVERSION ${version//./, }, 0" <<<"$rc" || fail "the numeric file version is not $version"
    ;;
zip)
    unpack_zip
    for file in orrery.exe README.txt LICENSE.txt; do
        [ -f "$work/zip/$file" ] || fail "the zip lacks $file: $(ls "$work/zip")"
    done
    cmp -s "$work/zip/orrery.exe" "$exe" || fail "the zip's orrery.exe is not the one built"
    ;;
manifest)
    # The manifest as windres prints it: its quoted lines, with "" standing for ".
    manifest=$(x86_64-w64-mingw32-windres -i "$exe" -O rc 2>/dev/null |
        sed -n '/^1 24 /,/^END/{s/^  "\(.*\)"$/\1/p}' | sed 's/""/"/g; s/\\n$//')
    [ -n "$manifest" ] || { fail "orrery.exe has no application manifest (resource 1 of type 24)"; exit 1; }
    for expected in '<requestedExecutionLevel level="asInvoker"' \
        '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
        '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' \
        '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
        'processorArchitecture="amd64"'; do
        grep -qF "$expected" <<<"$manifest" || fail "the manifest lacks $expected"
    done
    ;;
readme)
    unpack_zip
    readme=$work/zip/README.txt
    [ -f "$readme" ] || { fail "the zip has no README.txt"; exit 1; }
    [ ! -e "$work/zip/README.md" ] || fail "the zip still holds the developers' README.md"
    all_crlf "$readme" || fail "README.txt has lines without CRLF, which old Notepads run together"
    text=$(tr -d '\r' <"$readme")
    ! grep -qE '\]\(|^#|`' <<<"$text" || fail "README.txt holds Markdown: $(grep -E '\]\(|^#|`' <<<"$text" | head -3)"
    grep -q 'Double-click orrery.exe' <<<"$text" || fail "README.txt does not say to double-click orrery.exe"
    for key in 'd / D' 'y / Y' 'a or A' 'w or W' 'Escape'; do
        grep -qE "^  $key " <<<"$text" || fail "README.txt's keys lack $key"
    done
    grep -q 'LICENSE.txt' <<<"$text" || fail "README.txt does not point to the licence"
    grep -q 'scaled display' <<<"$text" || fail "README.txt does not say what happens on a scaled display"
    grep -q 'source' <<<"$text" || fail "README.txt does not say where the source is"
    ;;
notices)
    unpack_zip
    notices=$work/zip/LICENSE.txt
    [ -f "$notices" ] || { fail "the zip has no LICENSE.txt"; exit 1; }
    check_notices "$notices" "$build/orrery.map" "$source/cmake/bundled-parts.txt" "$source/LICENSE" orrery.exe
    tr -d '\r' <"$notices" >"$work/notices"

    # The texts themselves, as the parts' own sources give them.
    grep -qF 'Copyright (c) 1999-2000 Pawel W. Olszta. All Rights Reserved.' "$work/notices" ||
        fail "LICENSE.txt lacks freeglut's copyright"
    grep -qF 'Copyright: 1997-2001 Lucent Technologies' "$work/notices" || fail "LICENSE.txt lacks gdtoa's copyright"
    grep -qF 'provided that the above copyright notice appear in all' "$work/notices" ||
        fail "LICENSE.txt lacks gdtoa's permission notice"
    ;;
*)
    echo "exe_test.sh: no check named $check" >&2
    exit 2
    ;;
esac
[ $failures -eq 0 ]
