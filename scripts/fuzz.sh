#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for
# SECONDS (default 15): scripts/fuzz.sh 3600 for a long run. New inputs are
# kept in build-fuzz/corpus/, seeded from tests/fuzz/corpus/; a crash leaves
# its input in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${CLANG_PACKAGES[@]}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVARDOSA_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_parse fuzz_window >/dev/null

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS=suppressions=$PWD/tests/fuzz/lsan.supp
status=0
for target in parse window; do
    corpus=build-fuzz/corpus/$target
    mkdir -p "$corpus"
    log=build-fuzz/fuzz_$target.log
    if (cd build-fuzz && ./tests/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=600 \
            -timeout=5 -print_final_stats=1 "corpus/$target" "../tests/fuzz/corpus/$target") \
            >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz_$target: $runs inputs in ${seconds} s, no failure"
    else
        echo "fuzz_$target FAILED; its log:" >&2
        grep -v propagateSizeHints "$log" | tail -40 >&2
        status=1
    fi
done
exit $status
