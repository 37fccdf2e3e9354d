#!/usr/bin/env bash
# Installs into a temporary prefix and packages as a .deb, and checks what lands where:
#   install_test.sh BUILD_DIR SOURCE_DIR CHECK [SCREENSHOT_TOOL]
# CHECK is one of: files, desktop, metainfo, documents, manual, icons, package, and installed (with SCREENSHOT_TOOL as a 4th
# argument).
set -uo pipefail
build=$1
source=$2
check=$3
# shellcheck source=tests/support/check.sh
. "$(dirname "$0")/../support/check.sh"
id=org.example.orrery
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")

install_into() {
    cmake --install "$build" --prefix "$1" >/dev/null || { fail "cmake --install into $1"; exit 1; }
}

# Files only, relative to the root given, sorted.
files_under() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); }

png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }

case $check in
files)
    install_into "$work/prefix"
    diff -u <(LC_ALL=C sort "$source/tests/install/expected-files.txt") <(files_under "$work/prefix") ||
        fail "the installed files differ from tests/install/expected-files.txt (- expected, + installed)"
    [ -x "$work/prefix/bin/orrery" ] || fail "bin/orrery is not executable"
    ;;
desktop)
    install_into "$work/prefix"
    entry=$work/prefix/share/applications/$id.desktop
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate says: $out"
    grep -qx 'StartupWMClass=Orrery' "$entry" || fail "StartupWMClass does not match the window's class, Orrery"
    grep -qx 'Name\[ko\]=태양계' "$entry" || fail "no Korean name from the window title"
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$work/prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not an installed program"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$work/prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon has no scalable icon"
    ;;
metainfo)
    install_into "$work/prefix"
    metainfo=$work/prefix/share/metainfo/$id.metainfo.xml
    # Judged by its status and its findings (one a line, E: W: I: or P:), not by its words or symbols, which follow
    # the locale: without one its tick prints as "?".
    out=$(appstreamcli validate-tree --no-net --pedantic "$work/prefix" 2>&1) || fail "appstreamcli validate-tree: $out"
    ! grep -qE '^[EWIP]:' <<<"$out" || fail "appstreamcli says: $out"
    launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
    [ -f "$work/prefix/share/applications/$launchable" ] || fail "the launchable $launchable is not an installed entry"
    binary=$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo")
    [ -x "$work/prefix/bin/$binary" ] || fail "the binary it provides, $binary, is not installed"
    grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$metainfo" ||
        fail "no release $version (the project's version) in the metainfo"
    ;;
documents)
    # Debian's machine-readable copyright file: its format's header, the project's one stanza with the licence as
    # LICENSE words it, and no stanza of another work, as the package bundles none.
    install_into "$work/prefix"
    copyright=$work/prefix/share/doc/orrery/copyright
    head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file is not in Debian's machine-readable format: $(head -n 1 "$copyright")"
    grep -qx 'Upstream-Name: orrery' "$copyright" || fail "the copyright file names no Upstream-Name: orrery"
    [ "$(grep '^Files:' "$copyright")" = "Files: *" ] ||
        fail "the copyright file has stanzas for other works: $(grep '^Files:' "$copyright" | tr '\n' ' ')"
    grep -qx "Copyright: ${expected_copyright:=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")}" "$copyright" ||
        fail "the copyright file does not say Copyright: $expected_copyright"
    grep -qx 'License: Expat' "$copyright" || fail "the copyright file gives no License: Expat"
    # The licence's words, as the format indents them (an empty line is " ."), from its first sentence to its end.
    diff <(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE" | sed 's/^$/./; s/^/ /') \
        <(sed -n '/^ Permission is hereby granted/,/^[^ ]/p' "$copyright" | grep '^ ') >"$work/license.diff" ||
        fail "the copyright file's licence text differs from LICENSE: $(cat "$work/license.diff")"
    # Every document in the doc folder is one whose links work there: none of them links anywhere.
    for document in "$work"/prefix/share/doc/orrery/*; do
        ! zgrep -qE '\]\([^)]*\)|href=' "$document" || fail "$(basename "$document") links to files the folder lacks"
    done
    ;;
manual)
    install_into "$work/prefix"
    page=$work/prefix/share/man/man1/orrery.1.gz
    gzip -dc "$page" | grep -q "^\.TH ORRERY 1 [0-9-]* \"orrery $version\"" ||
        fail "the manual page does not show the project's version, $version"
    for locale in C.UTF-8 C; do
        out=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>"$work/warnings") || fail "man -l failed in $locale"
        [ ! -s "$work/warnings" ] || fail "man -l warns in $locale: $(cat "$work/warnings")"
        for heading in NAME SYNOPSIS DESCRIPTION KEYS OPTIONS "EXIT STATUS"; do
            grep -q "^$heading" <<<"$out" || fail "the manual page has no $heading section in $locale"
        done
    done
    ;;
icons)
    install_into "$work/prefix"
    for png in "$work"/prefix/share/icons/hicolor/*/apps/orrery.png; do
        dir=$(basename "$(dirname "$(dirname "$png")")")
        size=$(png_size "$png")
        [ "$size" = "$dir" ] || fail "$dir/apps/orrery.png is $size"
    done
    ;;
package)
    install_into "$work/prefix"
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; exit 1; }
    debs=("$work"/package/orrery_*_*.deb)
    deb=${debs[0]}
    [ -f "$deb" ] || { fail "cpack made no orrery_<version>_<arch>.deb"; exit 1; }
    version=$(dpkg-deb -f "$deb" Version)
    arch=$(dpkg-deb -f "$deb" Architecture)
    [ "$(basename "$deb")" = "orrery_${version}_${arch}.deb" ] || fail "package named $(basename "$deb")"
    mkdir -p "$work/unpacked"
    dpkg-deb -x "$deb" "$work/unpacked"
    diff -u <(files_under "$work/prefix") <(files_under "$work/unpacked/usr") ||
        fail "the package's files differ from the install's (- install, + package)"
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libglut libglu libx11 libc6; do
        grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
    done
    recommends=$(dpkg-deb -f "$deb" Recommends)
    grep -qE 'fonts-noto-cjk|fonts-nanum' <<<"$recommends" || fail "Recommends no font with Korean glyphs: $recommends"
    [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
    [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"
    lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
    printf 'Depends: %s\n' "$depends"
    ;;
installed)
    # Installs the package on this machine for real, starts the installed program and takes the package off again:
    # only in CI, which runs as root on a machine of its own; skipped (77) elsewhere.
    [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ] || exit 77
    screenshot=$4
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; exit 1; }
    # However this check ends, the package goes off the machine again; the one step that could hang is bounded well
    # inside ctest's timeout, whose kill no trap would see.
    trap 'dpkg -r orrery >/dev/null 2>&1; rm -rf "$work"' EXIT
    trap 'exit 1' INT TERM
    dpkg -i "$work"/package/orrery_*.deb >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
    ORRERY_PROGRAM=/usr/bin/orrery timeout --kill-after=5 60 "$screenshot" "$work/installed.png" d ||
        fail "the installed program did not run"
    dpkg -r orrery >/dev/null 2>&1 || fail "dpkg -r orrery"
    ! dpkg-query -W orrery >/dev/null 2>&1 || fail "the package is still installed after dpkg -r"
    ;;
*)
    fail "unknown check $check"
    ;;
esac

if [ "$failures" -gt 0 ]; then
    echo "$failures failed" >&2
    exit 1
fi
echo "install check $check: passed"
