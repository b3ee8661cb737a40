#!/usr/bin/env bash
# Installs what is missing, builds VARDOSA with its tests and runs every test:
# the suite, its C++ and end-to-end tests again under AddressSanitizer, LeakSanitizer
# and UBSan, and both fuzz targets for a bounded time.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" clang libclang-rt-14-dev
jobs=$(nproc)
passed=0
failed=0

# Runs ctest on a build folder and adds its counts to the totals.
run_ctest() {
    local log
    log=$(mktemp)
    ctest --test-dir "$@" --output-on-failure -j"$jobs" 2>&1 | tee "$log"
    local line total bad
    line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
    rm -f "$log"
    if [ -z "$line" ]; then
        failed=$((failed + 1))
        return
    fi
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
}

build() { # folder, cmake options...
    local dir=$1
    shift
    cmake -S . -B "$dir" -DBUILD_TESTING=ON "$@" >/dev/null &&
        cmake --build "$dir" -j"$jobs" >/dev/null
}

echo "== The test suite"
if build build; then run_ctest build; else echo "build failed"; failed=$((failed + 1)); fi

echo "== The C++ and end-to-end tests under AddressSanitizer, LeakSanitizer and UBSan"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if build build-asan -DVARDOSA_SANITIZE=ON; then
    run_ctest build-asan -L "unit|e2e"
else
    echo "sanitizer build failed"
    failed=$((failed + 1))
fi
unset ASAN_OPTIONS UBSAN_OPTIONS

echo "== Fuzzing"
fuzz_log=$(mktemp)
bash scripts/fuzz.sh "${VARDOSA_FUZZ_SECONDS:-20}" 2>&1 | tee "$fuzz_log"
passed=$((passed + $(grep -c 'no failure$' "$fuzz_log")))
failed=$((failed + $(grep -c 'FAILED' "$fuzz_log")))
grep -q 'no failure$' "$fuzz_log" || failed=$((failed + 1))
rm -f "$fuzz_log"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
