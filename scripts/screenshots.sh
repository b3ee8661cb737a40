#!/usr/bin/env bash
# Makes the window's pictures in docs/screenshots anew, from the programs in
# build/ and build-windows/: run it after a change meant to alter what the
# window shows, look at the pictures, and commit them with the change. The
# test command's screenshots tests compare the window with them pixel for
# pixel, and fail on any other change.
set -euo pipefail
cd "$(dirname "$0")/.."
for built in build/ui/vardosa build-windows/ui/VARDOSA.exe build-windows/wineprefix.template; do
    [ -e "$built" ] || { echo "$built is not built: run scripts/test.sh first" >&2; exit 1; }
done
VARDOSA_LOCALES=build/tests/locales python3 tests/screenshot_test.py qt build/ui/vardosa \
    docs/screenshots build/tests/screenshots --update
# VARDOSA.exe in an Italian Wine session of its own, as its test runs it.
prefix=build-windows/wineprefix-look
session=tests/win32/wine/session.sh
# Wine and the rest, as the tests' configure of build-windows found them.
. tests/win32/wine/common.sh && wine_tools_of build-windows
LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8 bash "$session" start "$prefix" build-windows/wineprefix.template
trap 'bash "$session" stop "$prefix"' EXIT
python3 tests/screenshot_test.py win32 "$prefix" build-windows/ui/VARDOSA.exe docs/screenshots \
    build-windows/tests/win32/screenshots --update
