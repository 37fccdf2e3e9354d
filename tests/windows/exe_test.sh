#!/usr/bin/env bash
# Checks the Windows build's files without running them: exe_test.sh BUILD_DIR SOURCE_DIR CHECK
# CHECK is one of:
#   self-contained  orrery.exe is a window program that needs no DLL beyond what Windows itself has
#   resources       it carries the program's icon (under the name the toolkit looks for) and the project's version
#   zip             cpack makes a zip of orrery.exe, the README for Windows and the licence with the notices
set -uo pipefail
build=$1
source=$2
check=$3
exe=$build/orrery.exe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}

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
    (cd "$build" && cpack -G ZIP -B "$work" >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
    zip=$(ls "$work"/orrery-*.zip 2>/dev/null | head -1)
    if [ -z "$zip" ]; then
        fail "cpack made no zip"
    else
        listing=$(unzip -Z1 "$zip")
        for file in orrery.exe README.txt LICENSE.txt; do
            grep -qE "(^|/)$file\$" <<<"$listing" || fail "the zip lacks $file: $listing"
        done
        unzip -q -d "$work/unpacked" "$zip"
        cmp -s "$(find "$work/unpacked" -name orrery.exe)" "$exe" || fail "the zip's orrery.exe is not the one built"
    fi
    ;;
*)
    echo "exe_test.sh: no check named $check" >&2
    exit 2
    ;;
esac
[ $failures -eq 0 ]
