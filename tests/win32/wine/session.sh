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
# environment (common.sh).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

usage() {
    echo "usage: $0 start PREFIXDIR [TEMPLATE], $0 stop PREFIXDIR, or $0 PREFIXDIR command [args...]" >&2
    exit 2
}

stop_session() { # prefix
    local file
    file=$(wine_session_file "$1")
    if [ -f "$1/.vardosa-prefix" ]; then
        (wine_env "$1" && "$WINESERVER" -k) 2>/dev/null || true
    fi
    if [ -f "$file" ]; then
        local xvfb_pid
        xvfb_pid=$(sed -n 's/^XVFB_PID=//p' "$file")
        # Only the X server this session started, not a process that came
        # to have its number since.
        if [ -n "$xvfb_pid" ] &&
            [ "$(cat "/proc/$xvfb_pid/comm" 2>/dev/null)" = "$(basename "$XVFB" | cut -c1-15)" ]; then
            kill "$xvfb_pid" 2>/dev/null
        fi
        rm -f "$file" "$file.locale"
    fi
}

start_session() { # prefix [template]
    local prefix=$1
    stop_session "$prefix"
    bash "$here/prefix.sh" --fresh "$@" || return 2
    wine_env "$prefix" || return 2

    # Nothing started here may keep the caller's stdout or stderr open:
    # CTest sees a test end only when every holder of its pipes has closed
    # them. Both servers get sessions of their own, so that no signal for
    # the caller's process group reaches them.
    #
    # Xvfb picks a free display itself and writes its number once it accepts
    # clients. 96 DPI, as the window's layout is measured in.
    local display_file=$prefix/.display
    : >"$display_file"
    setsid "$XVFB" -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp \
        3>"$display_file" </dev/null >/dev/null 2>&1 &
    local xvfb_pid=$!
    local _
    for _ in $(seq 100); do
        [ -s "$display_file" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; return 2; }
        sleep 0.1
    done
    [ -s "$display_file" ] || { echo "Xvfb gave no display" >&2; return 2; }
    export DISPLAY=:$(head -1 "$display_file")
    rm -f "$display_file"
    local session
    session=$(wine_session_file "$prefix")
    printf 'DISPLAY=%s\nXVFB_PID=%s\n' "$DISPLAY" "$xvfb_pid" >"$session"

    # One wineserver for every test, started here rather than by whichever
    # test comes first: it would outlive that test and hold its output open.
    wine_start_server

    # The first process boots the prefix's services, which every test would
    # otherwise wait for. Windows are unmanaged: with no window manager on
    # the X server, Wine would wait 2 s at each window shown or hidden for
    # the manager's answer that never comes.
    "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
        </dev/null >/dev/null 2>&1 || { echo "Wine does not start in $prefix" >&2; return 2; }
    printf '%s' "$(wine_locale)" >"$session.locale"

    # Should the stop never come (an interrupted run), the wineserver ends by
    # itself and the X server a minute after it.
    setsid bash -c '
        idle=0
        while [ $idle -lt 3 ] && sleep 20; do
            grep -qx "XVFB_PID=$2" "$3" 2>/dev/null || exit 0
            if timeout 1 "$1" -w; then idle=$((idle + 1)); else idle=0; fi
        done
        kill "$2"; rm -f "$3"' _ "$WINESERVER" "$xvfb_pid" "$session" \
        </dev/null >/dev/null 2>&1 &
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
