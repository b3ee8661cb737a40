#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for
# SECONDS (default 15), side by side: scripts/fuzz.sh 3600 for a long run.
# The presets do the work (cmake --workflow --preset fuzz, as the test
# command runs it, fuzzes for 20 s). New inputs are kept in
# build-fuzz/corpus/, seeded from tests/fuzz/corpus/; a crash leaves its
# input in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${CLANG_PACKAGES[@]}" ninja-build
forget_builds_if_installed build-fuzz

fresh=()
if [ -f build-fuzz/CMakeCache.txt ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' build-fuzz/CMakeCache.txt; then
    fresh=(--fresh)
fi
cmake --preset fuzz "${fresh[@]}" -DVARDOSA_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build --preset fuzz >/dev/null
status=0
ctest --preset fuzz -j2 || status=$?
# How much each target ran, from ctest's log of the tests' output.
awk '/^[0-9]+\/[0-9]+ Testing: / { target = $3 }
     /^stat::number_of_executed_units:/ { print target ": " $2 " inputs in '"$seconds"' s" }' \
    build-fuzz/Testing/Temporary/LastTest.log
exit $status
