#!/usr/bin/env bash
# The Windows installer under Wine, as a user meets it, in a Wine prefix and a HOME of the test's own:
#   installer_test.sh WINE BUILD_DIR WINDOWS_TESTS
# makes the installer with cpack from BUILD_DIR, installs it silently, checks the files, the Start-menu shortcut and
# the uninstall entry, starts the installed program with the Wine tests' window test (WINDOWS_TESTS, the Wine tests'
# executable), uninstalls it silently and checks that every file, shortcut and registry key it made has gone.
set -uo pipefail
wine=$1
build=$2
windows_tests=$3
# shellcheck source=tests/support/check.sh
. "$(dirname "$0")/../support/check.sh"
wineserver=$(dirname "$wine")/wineserver
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")

# Wine's menu builder writes desktop entries and icons into $HOME: a private one keeps them off the user's menu.
export HOME=$work/home WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
mkdir -p "$HOME"
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Runs a Windows program to its end, and everything it started (an uninstaller copies itself and goes on).
run_windows() {
    "$wine" "$@" || fail "wine $* exited with status $?"
    "$wineserver" -w
}

# Registry keys by name, and the files of the C: drive apart from Windows's own folder and the users' temporary
# folders: an uninstaller runs from a copy of itself there, which Windows deletes at the next start.
registry_keys() { cat "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" | sed -n 's/^\(\[[^]]*\]\).*/\1/p' | LC_ALL=C sort; }
drive_files() {
    (cd "$WINEPREFIX/drive_c" && find . \( -path ./windows -o -path './users/*/Temp' \) -prune -o -print | LC_ALL=C sort)
}

# The values of a registry key as NAME=VALUE lines.
registry_values() {
    "$wine" reg query "$1" 2>/dev/null | tr -d '\r' | sed -n 's/^    \([^ ].*[^ ]\)    REG_[A-Z_]*    \(.*\)$/\1=\2/p'
}

(cd "$build" && cpack -G NSIS -B "$work/package" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log" >&2
    fail "cpack -G NSIS"
    exit 1
}
installers=("$work"/package/orrery-*.exe)
installer=${installers[0]}
[ -f "$installer" ] || { fail "cpack made no installer"; exit 1; }

"$wine" wineboot --init >"$work/wineboot.log" 2>&1
"$wineserver" -w
[ -f "$WINEPREFIX/system.reg" ] || { cat "$work/wineboot.log" >&2; fail "no Wine prefix"; exit 1; }
keys_before=$(registry_keys)
files_before=$(drive_files)

# Installed silently: where a 64-bit program belongs, with the files of the zip and an uninstaller.
run_windows "$installer" /S
dir="$WINEPREFIX/drive_c/Program Files/Orrery"
for file in orrery.exe README.txt LICENSE.txt Uninstall.exe; do
    [ -f "$dir/$file" ] || fail "the installer put no $file in Program Files\\Orrery"
done
cmp -s "$dir/orrery.exe" "$build/orrery.exe" || fail "the installed orrery.exe is not the one built"
[ ! -e "$WINEPREFIX/drive_c/Program Files (x86)/Orrery" ] || fail "installed into Program Files (x86)"

# The Start-menu shortcut starts the installed program, and Wine's menu builder shows it with the program's own
# icon (taken from orrery.exe, the first icon in it).
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Orrery"
shortcut="$menu/Orrery.lnk"
if [ -f "$shortcut" ]; then
    strings "$shortcut" | grep -qxF 'C:\Program Files\Orrery\orrery.exe' ||
        fail "the shortcut does not start C:\\Program Files\\Orrery\\orrery.exe: $(strings "$shortcut" | tr '\n' ' ')"
    entry="$HOME/.local/share/applications/wine/Programs/Orrery/Orrery.desktop"
    icon=$(sed -n 's/^Icon=//p' "$entry" 2>/dev/null)
    [[ $icon == *_orrery.0 ]] || fail "the shortcut's icon is not orrery.exe's own: Icon=$icon"
else
    fail "no Start-menu shortcut Orrery\\Orrery.lnk"
fi

# The entry under installed apps: its name, version, publisher and icon, and how to uninstall.
entry_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orrery'
values=$(registry_values "$entry_key")
for expected in "DisplayName=Orrery" "DisplayVersion=$version" "Publisher=The orrery developers" \
    'DisplayIcon=C:\Program Files\Orrery\orrery.exe' 'UninstallString="C:\Program Files\Orrery\Uninstall.exe"'; do
    grep -qxF "$expected" <<<"$values" || fail "the uninstall entry lacks $expected; it holds: $(tr '\n' ' ' <<<"$values")"
done

# The installed program starts and shows its window, as itself, and ends with Escape; a Wine server started
# without a display would give it none.
"$wineserver" -k 2>/dev/null || true
ORRERY_WINDOWS_EXE="$dir/orrery.exe" ORRERY_WINE_PREFIX=$WINEPREFIX \
    "$windows_tests" --gtest_filter=WineTest.OpensItsWindowAsItselfAndEndsWithEscape >"$work/window.log" 2>&1 ||
    { cat "$work/window.log" >&2; fail "the installed program did not show its window"; }
grep -q '\[  PASSED  \] 1 test' "$work/window.log" || fail "the window test did not run: $(cat "$work/window.log")"
"$wineserver" -w

# Uninstalled silently: every file, shortcut and key the installer made has gone.
run_windows "$dir/Uninstall.exe" /S
[ ! -e "$dir" ] || fail "the uninstaller left $(cd "$dir" && find . -mindepth 1 | tr '\n' ' ') in Program Files\\Orrery"
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu folder Orrery"
left=$(comm -13 <(echo "$keys_before") <(registry_keys))
[ -z "$left" ] || fail "the uninstaller left registry keys: $left"
left=$(comm -13 <(echo "$files_before") <(drive_files))
[ -z "$left" ] || fail "the uninstaller left files: $left"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed" >&2
    exit 1
fi
echo "installer: passed"
