#!/usr/bin/env bash
# Installs the build into a temporary prefix, validates the desktop entry and
# the AppStream metainfo, then starts the installed program on a private X
# server and closes its window as a window manager does: it must quit with
# status 0 and print nothing.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb=""
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
id=org.vardosa.VARDOSA
for f in bin/VARDOSA share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/32x32/apps/$id.png; do
    [ -f "$prefix/$f" ] || fail "$f was not installed"
done
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "metainfo"
grep -q '<release version="1.00"' "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "metainfo has no release 1.00"

Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$prefix/bin/VARDOSA" >"$work/out" 2>&1 &
app=$!
/usr/bin/python3 "$here/xwindow.py" wait VARDOSA 20 || fail "the window did not appear"
sleep 0.5
kill -0 "$app" 2>/dev/null || fail "the program ended by itself"
/usr/bin/python3 "$here/xwindow.py" close VARDOSA
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app" 2>/dev/null && fail "closing the window did not end the program"
status=0
wait "$app" || status=$?
app=""
[ "$status" -eq 0 ] || fail "exit status $status"
[ ! -s "$work/out" ] || { cat "$work/out" >&2; fail "the program printed something"; }
echo "installed, validated, started and closed cleanly"
