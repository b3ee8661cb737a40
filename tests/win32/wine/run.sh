#!/usr/bin/env bash
# Runs a Windows program under the test prefix, the way CMake's cross-compiling
# emulator is called:  run.sh PREFIXDIR program.exe [args...]
# The program's exit code is this script's. Any number may run at once under
# one prefix: they share its wineserver, which Wine starts and locks itself.
# GUI programs need DISPLAY to name a running X server (session.sh gives one).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

[ $# -ge 2 ] || { echo "usage: $0 PREFIXDIR program.exe [args...]" >&2; exit 2; }
prefix=$1
shift
if [ ! -f "$prefix/.vardosa-prefix" ]; then
    echo "$prefix is not a prepared prefix: run prefix.sh $prefix first" >&2
    exit 2
fi
wine_find_tools || exit 2
wine_env "$prefix" || exit 2

# Without an X server Wine cannot open a window; say so once, since what
# follows is only "window never appeared" or a "nodrv" error deep in Wine.
if [ -z "${DISPLAY:-}" ]; then
    echo "note: DISPLAY is not set: windows cannot open (run the tests under session.sh)" >&2
fi

# The Windows C runtime decides about buffering itself (a pipe is fully
# buffered), so the programs set their own; stdbuf would not reach it.
exec "$WINE64" "$@"
