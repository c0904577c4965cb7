#!/bin/sh
# Runs a Windows program under wine for the tests of the Windows build.
# One prefix for all of them (TESSLINE_WINEPREFIX, or one under the cache
# directory), wine's own messages silenced.  wine-start.sh prepares the
# prefix and starts the server that every test then shares.
: "${TESSLINE_WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/tessline-wine}"
export WINEPREFIX="$TESSLINE_WINEPREFIX"
export WINEDEBUG=-all
exec wine "$@"
