#!/usr/bin/env bash
# Installs what is missing, builds VARDOSA and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}"

# A new build folder without the tests, which need more packages; one the
# test command made keeps them.
if [ -f build/CMakeCache.txt ]; then
    cmake -S . -B build >/dev/null
else
    cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build build --target VARDOSA -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "VARDOSA is built (build/ui/vardosa) but there is no display to open its window on." >&2
    echo "On a machine without a desktop, run it under a virtual X server:" >&2
    echo "  apt-get install -y xvfb xauth && xvfb-run -a scripts/run.sh" >&2
    exit 1
fi
exec build/ui/vardosa
