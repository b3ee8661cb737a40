#!/usr/bin/env bash
# The ends of a Wine session's X server (session.sh): the session's stop,
# the end it comes to by itself when the stop never comes (an interrupted
# run), which is the prefix's wineserver's end, and its desktop session's
# end alone (tests/desktop_session.py --end, which the stop calls). After
# each, nothing the X server's session started is running, and neither its
# folder nor its file in the prefix is left.
#   session_test.sh PREFIXDIR TEMPLATE
# The tools come from the environment (common.sh).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
[ $# -eq 2 ] || { echo "usage: $0 PREFIXDIR TEMPLATE" >&2; exit 2; }
prefix=$1 template=$2
wine_tools || exit 2
session=$(wine_session_file "$prefix")
failures=0

# The processes of the desktop session in the folder $1: they carry it in
# their environment.
session_processes() {
    grep -lxz "VARDOSA_SESSION=$1" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3
}

# How each case ends the session.
ended_by_stop() { bash "$here/session.sh" stop "$prefix"; }
ended_by_wineserver() { (wine_env "$prefix" && "$WINESERVER" -k); }
ended_by_end() { "$PYTHON3" "$here/../../desktop_session.py" --end "$session"; }

for case in stop wineserver end; do
    if ! bash "$here/session.sh" start "$prefix" "$template" >/dev/null; then
        echo "FAIL $case: the session did not start"
        failures=$((failures + 1))
        continue
    fi
    root=$(sed -n 's/^VARDOSA_SESSION=//p' "$session")
    x=
    for pid in $(session_processes "$root"); do
        [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != "$(basename "$XVFB" | cut -c1-15)" ] || x=$pid
    done
    if [ -z "$root" ] || [ -z "$x" ] || ! grep -q '^DISPLAY=:[0-9]' "$session"; then
        echo "FAIL $case: no X server of the session's: $(cat "$session")"
        failures=$((failures + 1))
    fi
    "ended_by_$case"
    left=
    for _ in $(seq 100); do
        left=$(session_processes "$root" | tr '\n' ' ')
        [ -n "$left" ] || [ -e "$root" ] || [ -e "$session" ] || break
        sleep 0.1
    done
    if [ -n "$left" ] || [ -e "$root" ] || [ -e "$session" ]; then
        echo "FAIL $case: 10 s after the end, still there:" \
             "${left:+processes $left}" "$(ls -d "$root" "$session" 2>/dev/null)"
        failures=$((failures + 1))
    else
        echo "ok   $case: the X server's session ended as a whole"
    fi
    bash "$here/session.sh" stop "$prefix" >/dev/null 2>&1
done
[ $failures -eq 0 ]
