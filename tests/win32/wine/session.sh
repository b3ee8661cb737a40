#!/usr/bin/env bash
# Runs one command in a test session of its own for the Windows build:
#   session.sh PREFIXDIR command [args...]
# starts an X server (Xvfb) on a free display, makes PREFIXDIR a fresh Wine
# prefix, runs the command with DISPLAY set, and at the end ends the prefix's
# wineserver (and whatever still runs in it) and the X server. The command's
# exit code is this script's. E.g.
#   session.sh build-windows/wine-prefix ctest --test-dir build-windows -j8
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

[ $# -ge 2 ] || { echo "usage: $0 PREFIXDIR command [args...]" >&2; exit 2; }
prefix=$1
shift
wine_find_tools || exit 2
command -v Xvfb >/dev/null || { echo "Xvfb not found (Debian package xvfb)" >&2; exit 2; }

xvfb_pid=
cleanup() {
    if [ -f "$prefix/.vardosa-prefix" ]; then
        (wine_env "$prefix" && "$WINESERVER" -k) 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    [ -n "${display_file:-}" ] && rm -f "$display_file"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display itself and writes its number once it accepts
# clients, so there is neither a guess nor a wait loop. 96 DPI, as the
# window's layout is measured in.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 2; }
    sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb gave no display" >&2; exit 2; }
export DISPLAY=:$(head -1 "$display_file")

bash "$here/prefix.sh" --fresh "$prefix" || exit 2
export VARDOSA_WINE_PREFIX
VARDOSA_WINE_PREFIX=$(cd "$prefix" && pwd)

"$@"
