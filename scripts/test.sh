#!/usr/bin/env bash
# Installs what is missing, builds VARDOSA with its tests and runs every test:
# the suite; its C++ and end-to-end tests again under AddressSanitizer,
# LeakSanitizer and UBSan; both fuzz targets for a bounded time; and the
# Windows build (VARDOSA.exe) with its tests under Wine. Each stage passes or
# fails by its exit code; the last line counts the tests.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CLANG_PACKAGES[@]}" \
    "${WINDOWS_PACKAGES[@]}"
jobs=$(nproc)
passed=0
failed=0
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT

# Adds the counts of a JUnit report to the totals; a stage that failed but
# reported no failing test (it did not build, or ctest itself failed) counts
# as one failure.
tally() { # report, exit status
    local counts=(0 0)
    if [ -s "$1" ]; then
        read -r -a counts < <(/usr/bin/python3 - "$1" <<'PY'
import sys
import xml.etree.ElementTree as ET
cases = list(ET.parse(sys.argv[1]).getroot().iter("testcase"))
bad = sum(1 for c in cases if c.get("status") in ("fail", "notrun") or c.find("failure") is not None)
print(len(cases) - bad, bad)
PY
)
    fi
    passed=$((passed + counts[0]))
    failed=$((failed + counts[1]))
    if [ "$2" -ne 0 ] && [ "${counts[1]}" -eq 0 ]; then
        failed=$((failed + 1))
    fi
}

# run_ctest NAME [COMMAND...] -- CTEST-ARGS...: ctest, run by COMMAND if given.
run_ctest() {
    local name=$1
    shift
    local wrapper=()
    while [ "$1" != "--" ]; do wrapper+=("$1"); shift; done
    shift
    "${wrapper[@]}" ctest "$@" --output-on-failure -j"$jobs" --output-junit "$reports/$name.xml"
    tally "$reports/$name.xml" $?
}

stage_failed() {
    echo "$1"
    failed=$((failed + 1))
}

build() { # folder, cmake options...
    local dir=$1
    shift
    cmake -S . -B "$dir" -DBUILD_TESTING=ON -DVARDOSA_REQUIRE_ALL_TESTS=ON "$@" >/dev/null &&
        cmake --build "$dir" -j"$jobs" >/dev/null
}

echo "== The test suite"
if build build; then
    run_ctest suite -- --test-dir build
else
    stage_failed "build failed"
fi

echo "== The README's run command without a desktop: xvfb-run -a scripts/run.sh"
# It builds, opens the window on the virtual X server; the window is seen
# and closed as a window manager closes it, and the program must end with 0.
if xvfb-run -a bash -c '
        scripts/run.sh >/dev/null 2>&1 & app=$!
        /usr/bin/python3 tests/xwindow.py wait VARDOSA 240 || exit 1
        /usr/bin/python3 tests/xwindow.py close VARDOSA
        wait $app'; then
    echo "the window opened and closed"
    passed=$((passed + 1))
else
    stage_failed "the headless run failed"
fi

echo "== The C++ and end-to-end tests under AddressSanitizer, LeakSanitizer and UBSan"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if build build-asan -DVARDOSA_SANITIZE=ON; then
    run_ctest asan -- --test-dir build-asan -L "unit|e2e"
else
    stage_failed "sanitizer build failed"
fi
unset ASAN_OPTIONS UBSAN_OPTIONS

echo "== Fuzzing"
if bash scripts/fuzz.sh "${VARDOSA_FUZZ_SECONDS:-20}"; then
    passed=$((passed + 1))
else
    stage_failed "fuzzing failed"
fi

echo "== VARDOSA.exe, its tests under Wine"
if cmake --preset windows -DBUILD_TESTING=ON -DVARDOSA_REQUIRE_ALL_TESTS=ON >/dev/null &&
    cmake --build --preset windows -j"$jobs" >/dev/null; then
    run_ctest windows bash tests/win32/wine/session.sh build-windows/wineprefix -- \
        --test-dir build-windows
else
    stage_failed "Windows build failed"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
