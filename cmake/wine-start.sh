#!/bin/sh
# Prepares the wine prefix of the Windows build's tests and starts a wine
# server that stays: the tests then share it instead of each starting its
# own (seconds each), and no background service of wine holds CTest's
# output pipe.  Run it once before `ctest --preset windows`.
set -e
: "${TESSLINE_WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/tessline-wine}"
export WINEPREFIX="$TESSLINE_WINEPREFIX"
export WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
# A server that already runs for the prefix serves as well.
wineserver -p 2>/dev/null || true
wine wineboot -i >/dev/null 2>&1 </dev/null
exit 0
