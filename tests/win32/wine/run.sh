#!/usr/bin/env bash
# Runs a Windows program under the test prefix, the way CMake's cross-compiling
# emulator is called:  run.sh PREFIXDIR program.exe [args...]
# The program's exit code is this script's. Any number may run at once under
# one prefix: they share its wineserver. GUI programs need an X server: the
# one of the prefix's test session (session.sh) when there is one, else
# DISPLAY's.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

[ $# -ge 2 ] || { echo "usage: $0 PREFIXDIR program.exe [args...]" >&2; exit 2; }
prefix=$1
shift
# Listing a GoogleTest program's tests comes before any test, and so before
# the session's set-up has made the prefix: make it here then.
if [ ! -f "$prefix/.vardosa-prefix" ]; then
    bash "$here/prefix.sh" "$prefix" >&2 || exit 2
fi
wine_find_tools || exit 2
wine_env "$prefix" || exit 2

session=$(wine_session_file "$prefix")
if [ -f "$session" ]; then
    export DISPLAY
    DISPLAY=$(sed -n 's/^DISPLAY=//p' "$session")
    # The user locale's settings (the decimal separator among them) live in
    # the prefix's registry, and only a process that starts a wineserver
    # makes them agree with LANG for every process after it. So when the
    # locale changes, the session's wineserver starts again, under the new
    # one. It ends every Wine process in the prefix, so programs under
    # different locales must not overlap in one session: ctest gives each
    # locale a session of its own, started in it, where this never happens.
    locale_now=$(wine_locale)
    (
        flock 9
        if [ "$(cat "$session.locale" 2>/dev/null)" != "$locale_now" ]; then
            "$WINESERVER" -k 2>/dev/null
            "$WINESERVER" -w 2>/dev/null
            # Neither may inherit the lock, which it would hold for its life.
            wine_start_server 9>&-
            "$WINE64" cmd /c exit </dev/null >/dev/null 2>&1 9>&-
            printf '%s' "$locale_now" >"$session.locale"
        fi
    ) 9>"$session.lock"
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
# relay.py: the reader then sees the end of it when the program ends, not
# when the last of the Wine processes that inherited the pipe does.
read_through_pipe() { [ -p "/dev/fd/$1" ] || [ -S "/dev/fd/$1" ]; }
if { read_through_pipe 1 || read_through_pipe 2; } && [ -x /usr/bin/python3 ]; then
    exec /usr/bin/python3 "$here/relay.py" "$WINE64" "$@"
fi
exec "$WINE64" "$@"
