#!/usr/bin/env bash
# Installs what is missing, builds VARDOSA and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}"
forget_builds_if_installed build

# A new build folder without the tests, which need more packages; one the
# test command made keeps them.
if [ -f build/CMakeCache.txt ]; then
    cmake -S . -B build >/dev/null
else
    cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build build --target VARDOSA -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # The way to a virtual X server from here: root can install it; another
    # user runs it if it is there, and otherwise needs root to install it.
    echo "vardosa is built (build/ui/vardosa) but there is no display to open its window on." >&2
    echo "On a machine without a desktop, run it under a virtual X server:" >&2
    if command -v xvfb-run >/dev/null && command -v xauth >/dev/null; then
        echo "  xvfb-run -a scripts/run.sh" >&2
    elif [ "$(id -u)" -eq 0 ]; then
        echo "  apt-get install -y xvfb xauth && xvfb-run -a scripts/run.sh" >&2
    else
        echo "  first, as root:  apt-get install -y xvfb xauth" >&2
        echo "  then, as you:    xvfb-run -a scripts/run.sh" >&2
    fi
    exit 1
fi
exec build/ui/vardosa
