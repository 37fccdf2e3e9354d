#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run orrery.exe in, once, or ends its server after them:
#   wine_prefix.sh WINE PREFIX [--end]
# --end stops the prefix's wineserver, and with it anything the tests left running in the prefix.
set -euo pipefail
wine=$1
prefix=$2
wineserver=$(dirname "$wine")/wineserver
# Without .NET and a browser engine, which the program does not use: Wine would offer to download them.
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
if [ "${3:-}" = --end ]; then
    # Fails only where no server runs, which is as good.
    "$wineserver" -k 2>/dev/null || true
    exec "$wineserver" -w
fi
[ -f "$prefix/system.reg" ] && exit 0
"$wine" wineboot --init
"$wineserver" -w
[ -f "$prefix/system.reg" ]
