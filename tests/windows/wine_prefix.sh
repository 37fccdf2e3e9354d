#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run orrery.exe in, once: wine_prefix.sh WINE PREFIX
set -euo pipefail
wine=$1
prefix=$2
[ -f "$prefix/system.reg" ] && exit 0
# Without .NET and a browser engine, which the program does not use: Wine would offer to download them.
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
"$wine" wineboot --init
"$(dirname "$wine")/wineserver" -w
[ -f "$prefix/system.reg" ]
