#!/usr/bin/env bash
# Benchmarks (not part of the tests): start-up time and memory against the Qt
# floor and the peer calculators, and the work of one click against the
# standard library.
#   scripts/bench.sh [--linux | --windows] [ROUNDS]   (default 20)
# --linux runs the Qt build's parts alone, --windows VARDOSA.exe's alone.
set -euo pipefail
cd "$(dirname "$0")/.."
part=all
case ${1:-} in
--linux | --windows) part=${1#--}; shift ;;
esac
rounds=${1:-20}
. scripts/deps.sh
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# startup BUILD [--buses] ARGS...: bench/startup.py ARGS on a private X
# server, with the session bus and the accessibility bus if --buses
# (tests/desktop_session.py), under the python3 that BUILD found for it.
startup() {
    local python session=()
    python=$(sed -n 's/^VARDOSA_BENCH_PYTHON:[A-Z]*=//p' "$1/CMakeCache.txt")
    shift
    [ "$1" != --buses ] || { session+=(--buses); shift; }
    HOME=$home "$python" tests/desktop_session.py --x "-screen 0 800x600x24" "${session[@]}" -- \
        "$python" bench/startup.py "$@"
}

if [ "$part" != windows ]; then
    ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev xvfb python3 python3-xlib dbus \
        at-spi2-core x11-apps galculator speedcrunch
    forget_builds_if_installed build-bench

    cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVARDOSA_BENCH=ON >/dev/null
    cmake --build build-bench -j"$(nproc)" >/dev/null

    peers=()
    for peer in xcalc galculator speedcrunch; do
        command -v "$peer" >/dev/null && peers+=("$peer=$peer")
    done
    echo "== Start-up: exec to window map and paints, memory 1 s after the map"
    # A desktop session has a session bus and the accessibility bus; so does this run.
    startup build-bench --buses "$rounds" VARDOSA=build-bench/ui/vardosa \
        floor=build-bench/bench/startup_floor floor+text=build-bench/bench/startup_floor_text \
        floor+controls=build-bench/bench/startup_floor_controls "${peers[@]}" 2>&1 | grep -v "fd limit"

    echo "== One click, beside the standard library (it_IT as the system locale)"
    build-bench/bench/bench_click --benchmark_format=json --benchmark_min_time=0.2 \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
        python3 bench/click_ratios.py
fi
[ "$part" != linux ] || exit 0

echo "== VARDOSA.exe under Wine, against a bare Win32 window with the same kinds of controls"
ensure_packages "${WINDOWS_PACKAGES[@]}" python3 python3-xlib xvfb
forget_builds_if_installed build-windows
cmake --preset windows -DVARDOSA_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build --preset windows -j"$(nproc)" --target VARDOSA win32_floor >/dev/null
exe=build-windows/ui/VARDOSA.exe
echo "VARDOSA.exe: $(stat -c %s "$exe") bytes"
prefix=build-windows/bench-prefix
# Wine and the rest, as the tests' configure of build-windows found them.
. tests/win32/wine/common.sh && wine_tools_of build-windows
bash tests/win32/wine/prefix.sh "$prefix" >/dev/null
# One wineserver for the whole run, in a session of its own: each start is
# then a program's start, not a server's, and ending a program leaves it be.
(wine_env "$prefix" && setsid "$WINESERVER" -p)
# It persists until told: told however this script ends.
trap '(wine_env "$prefix" && "$WINESERVER" -k) 2>/dev/null || true; rm -rf "$home"' EXIT
# Each program is started as a user's shell starts it, wine64 and the exe
# with the prefix's environment set beforehand: no script around it, whose
# own start would dilute the difference between the two.
(
    wine_env "$prefix"
    startup build-windows "$rounds" "VARDOSA=$WINE64 $exe" \
        "floor=$WINE64 build-windows/bench/win32_floor.exe"
)
