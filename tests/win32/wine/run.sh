#!/usr/bin/env bash
# Runs a Windows program under the test prefix, the way CMake's cross-compiling
# emulator is called:  run.sh PREFIXDIR program.exe [args...]
# The program's exit code is this script's. Any number may run at once under
# one prefix: they share its wineserver. GUI programs need an X server: the
# one of the prefix's test session (session.sh) when there is one, else
# DISPLAY's. The tools come from the environment (common.sh).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

[ $# -ge 2 ] || { echo "usage: $0 PREFIXDIR program.exe [args...]" >&2; exit 2; }
prefix=$1
shift
wine_tools || exit 2
# Listing a GoogleTest program's tests comes before any test, and so before
# the session's set-up has made the prefix: make it here then.
if [ ! -f "$prefix/.vardosa-prefix" ]; then
    bash "$here/prefix.sh" "$prefix" >&2 || exit 2
fi
wine_env "$prefix" || exit 2

session=$(wine_session_file "$prefix")
if [ -f "$session" ]; then
    export DISPLAY
    DISPLAY=$(sed -n 's/^DISPLAY=//p' "$session")
    # A session keeps the locale it was started in, and every program run in
    # it gets that locale, whatever its caller's. The user locale's settings
    # (the decimal separator among them) live in the prefix's registry, and
    # only a process that starts a wineserver makes them agree with LANG: a
    # program under another locale would see half of each, and restarting the
    # server for it would end every other Wine process in the prefix.
    if [ -f "$session.locale" ]; then
        wine_use_locale "$(cat "$session.locale")"
    fi
fi
# Without an X server Wine cannot open a window; say so once, since what
# follows is only "window never appeared" or a "nodrv" error deep in Wine.
# (GoogleTest's listing, before the session, needs none.)
if [ -z "${DISPLAY:-}" ] && [[ " $* " != *" --gtest_list_tests "* ]]; then
    echo "note: DISPLAY is not set: windows cannot open (run the tests under session.sh)" >&2
fi

# The Windows C runtime decides about buffering itself (a pipe is fully
# buffered), so the programs set their own; stdbuf would not reach it.
#
# Output read through a pipe (CTest's, a $(...)'s) goes through
# relay.py (common.sh): the reader then sees the end of it when the program
# ends, not when the last of the Wine processes that inherited the pipe does.
read_through_pipe() { [ -p "/dev/fd/$1" ] || [ -S "/dev/fd/$1" ]; }
if read_through_pipe 1 || read_through_pipe 2; then
    exec "$PYTHON3" "$here/relay.py" "$WINE64" "$@"
fi
exec "$WINE64" "$@"
