#!/usr/bin/env bash
# Makes the window's pictures in docs/screenshots anew from the builds in
# build/ (and, once it is built, build-windows/): run it after a change
# meant to alter what the window shows, look at the pictures, and commit
# them with the change. The test command's `screenshots` tests compare the
# window with them pixel for pixel, and fail on any other change.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/ui/vardosa ] || { echo "build/ui/vardosa is not built: run scripts/test.sh first" >&2; exit 1; }
python3 tests/screenshot_test.py qt build/ui/vardosa docs/screenshots build/tests/screenshots \
    --update --locales build/tests/orca-locales
