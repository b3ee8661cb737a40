#!/usr/bin/env bash
# The session the Windows build's tests run in: a fresh Wine prefix, an X
# server (Xvfb) and the prefix's wineserver, already running.
#   session.sh start PREFIXDIR [TEMPLATE]   makes PREFIXDIR fresh (a copy of
#                                TEMPLATE, see prefix.sh), starts both, returns
#   session.sh stop PREFIXDIR    ends the wineserver, every Wine process in
#                                the prefix, and the X server
#   session.sh PREFIXDIR command [args...]   start, the command, stop; its
#                                exit code is the command's
# CTest runs start and stop as fixtures around the Wine tests; sessions of
# different prefixes are independent and run side by side. run.sh finds the
# session's display in PREFIXDIR, so a test needs no environment of its own.
# A session keeps the locale it was started in (LANG, LC_ALL), and run.sh
# gives it to every program run in the session. The tools come from the
# environment (common.sh). The X server is a detached session of the
# desktop tests' module (tests/desktop_session.py), which the session's stop
# ends as a whole, and which ends by itself when the prefix's wineserver
# does, should the stop never come (an interrupted run): the wineserver ends
# two minutes after the last Wine process (common.sh: wine_start_server).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
desktop_session=$here/../../desktop_session.py

usage() {
    echo "usage: $0 start PREFIXDIR [TEMPLATE], $0 stop PREFIXDIR, or $0 PREFIXDIR command [args...]" >&2
    exit 2
}

stop_session() { # prefix
    local file status=0
    file=$(wine_session_file "$1")
    if [ -f "$1/.vardosa-prefix" ]; then
        (wine_env "$1" && "$WINESERVER" -k) 2>/dev/null || true
    fi
    if [ -f "$file" ]; then
        "$PYTHON3" "$desktop_session" --end "$file" || status=1
    fi
    rm -f "$file" "$file.locale"
    return $status
}

start_session() { # prefix [template]
    local prefix=$1
    stop_session "$prefix"
    bash "$here/prefix.sh" --fresh "$@" || return 2
    wine_env "$prefix" || return 2

    # Nothing started here may keep the caller's stdout or stderr open:
    # CTest sees a test end only when every holder of its pipes has closed
    # them. Both servers get sessions or process groups of their own, so
    # that no signal for the caller's process group reaches them.
    #
    # One wineserver for every test, started here rather than by whichever
    # test comes first: it would outlive that test and hold its output open.
    wine_start_server

    # The X server, 96 DPI, as the window's layout is measured in, in a
    # session that lasts until its stop, or until the wineserver ends
    # (wineserver -w waits for that). The session's file holds its DISPLAY.
    local session
    session=$(wine_session_file "$prefix")
    VARDOSA_TOOL_Xvfb=$XVFB "$PYTHON3" "$desktop_session" \
        --x "-screen 0 1280x1024x24 -dpi 96" --detach "$session" -- "$WINESERVER" -w \
        </dev/null >/dev/null || { echo "Xvfb did not start" >&2; return 2; }
    DISPLAY=$(sed -n 's/^DISPLAY=//p' "$session")
    export DISPLAY

    # The first process boots the prefix's services, which every test would
    # otherwise wait for. Windows are unmanaged: with no window manager on
    # the X server, Wine would wait 2 s at each window shown or hidden for
    # the manager's answer that never comes.
    "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
        </dev/null >/dev/null 2>&1 || { echo "Wine does not start in $prefix" >&2; return 2; }
    printf '%s' "$(wine_locale)" >"$session.locale"

    echo "Wine session on $DISPLAY, prefix $WINEPREFIX"
}

[ $# -ge 2 ] || usage
wine_tools || exit 2
case $1 in
start)
    [ $# -eq 2 ] || [ $# -eq 3 ] || usage
    shift
    start_session "$@"
    ;;
stop)
    [ $# -eq 2 ] || usage
    stop_session "$2"
    ;;
*)
    prefix=$1
    shift
    trap 'stop_session "$prefix"' EXIT
    trap 'exit 130' INT TERM
    start_session "$prefix" >/dev/null || exit 2
    export VARDOSA_WINE_PREFIX=$WINEPREFIX
    "$@"
    ;;
esac
