#!/usr/bin/env bash
# Installs what is missing, then runs every stage of the tests. Four are the
# workflow presets of CMakePresets.json, each also run alone as
# cmake --workflow --preset NAME:
#   default   build/          the suite
#   asan      build-asan/     its C++ and end-to-end tests again under
#                             AddressSanitizer, LeakSanitizer and UBSan
#   fuzz      build-fuzz/     both fuzz targets for 20 s
#   windows   build-windows/  VARDOSA.exe, with its tests under Wine
# Two check what default and windows built: the README's run command on a
# virtual X server (readme_run), and the same commit built again from
# nothing, byte for byte (reproducible_test.sh).
#
# Each stage's output is printed whole when the stage ends. The count is
# CTest's own summary of each workflow, a check being one test, and a stage
# that ends without a summary (it did not configure or build) one failure;
# the last line sums them, and the exit code is non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CLANG_PACKAGES[@]}" \
    "${WINDOWS_PACKAGES[@]}" ninja-build
forget_builds_if_installed build build-asan build-fuzz build-windows

cores=$(nproc)
# The test presets name no number of jobs: ctest takes it from here.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$cores}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# counts NAME PASSED FAILED SKIPPED: what the stage NAME adds to the sum.
counts() {
    echo "$2 $3 $4" >"$logs/$1.counts"
}

# workflow NAME: the workflow preset NAME, counted by the last summary its
# ctest printed. CTest counts a skipped test among the passed ones and lists
# it under "did not run"; here it is a skip, not a pass.
workflow() {
    local name=$1 log=$logs/$1.log status summary total failed skipped
    cmake --workflow --preset "$name" >"$log" 2>&1
    status=$?
    summary=$(sed 's/\x1b\[[0-9;]*m//g' "$log" |
        grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+$' | tail -1)
    if [ -z "$summary" ]; then
        echo "$name: ended with $status and no test summary"
        counts "$name" 0 1 0
        return
    fi
    read -r total failed < <(echo "$summary" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+)/\2 \1/')
    skipped=$(awk '/^The following tests did not run:$/ { list = 1; next }
                   list && /^\t/ { n++; next }
                   { list = 0 }
                   END { print n + 0 }' "$log")
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
        echo "$name: ended with $status, though no test failed"
        failed=1
    fi
    counts "$name" $((total - failed - skipped)) "$failed" "$skipped"
}

# check NAME COMMAND...: one test, passed if COMMAND ends with 0.
check() {
    local name=$1
    shift
    if "$@" >"$logs/$name.log" 2>&1; then
        counts "$name" 1 0 0
    else
        echo "$name: ended with $?"
        counts "$name" 0 1 0
    fi
}

# stage NAME FUNCTION ARGS...: FUNCTION, then its output whole, under a lock,
# since stages side by side end in any order.
stage() {
    local name=$1 start=$SECONDS result
    shift
    echo "== $name started"
    result=$("$@")
    {
        flock 9
        echo "== $name, $((SECONDS - start)) s:"
        cat "$logs/$name.log"
        [ -z "$result" ] || echo "$result"
        echo
    } 9>"$logs/print.lock"
}

# The README's run command on a machine without a desktop: it builds,
# opens the window on a virtual X server, where the window is seen and
# closed as a window manager closes it, and the program must end with 0.
# shellcheck disable=SC2016
# xwindow.py runs under Debian's python3, for which the test packages
# install Python's X client: the run command may configure its build
# without the tests, and then no Python is found in it.
readme_run=(timeout -k 10 600 xvfb-run -a bash -c '
    scripts/run.sh >/dev/null 2>&1 & app=$!
    /usr/bin/python3 tests/xwindow.py wait VARDOSA 240 || { kill $app; exit 1; }
    /usr/bin/python3 tests/xwindow.py close VARDOSA
    wait $app')

# Each stage that builds takes every core. On a machine of 8 cores or more,
# the Windows stage, which spends most of its time waiting on Wine, runs
# beside the sanitizer stage; the fuzz stage, half of it two fuzzers that run
# for a fixed time, runs beside the two checks, which need the plain and
# Windows builds: the run command mostly waits for a window while the second
# build takes the cores (and run.sh's configure of build/ leaves every file
# cpack reads there as it was). On 15 cores that takes 2.7 minutes from
# empty build folders and 1.6 to rebuild, against 4.4 and 2.6 stage after
# stage. On a smaller machine each stage runs alone, since the window tests
# of both builds time their waits.
stage default workflow default
if [ "$cores" -ge 8 ]; then
    stage asan workflow asan &
    stage windows workflow windows &
    wait
    stage fuzz workflow fuzz &
    stage readme_run check readme_run "${readme_run[@]}" &
    stage reproducible check reproducible bash tests/reproducible_test.sh &
    wait
else
    stage asan workflow asan
    stage windows workflow windows
    stage fuzz workflow fuzz
    stage readme_run check readme_run "${readme_run[@]}"
    stage reproducible check reproducible bash tests/reproducible_test.sh
fi

# A failing stage's output was printed when it ended, possibly far above:
# its end, where the build's error or CTest's list of failed tests stands,
# comes again here, just before the sum.
passed=0
failed=0
skipped=0
sums=()
for name in default asan windows fuzz readme_run reproducible; do
    read -r p f s <"$logs/$name.counts" || { p=0 f=1 s=0; }
    if [ "$f" -ne 0 ]; then
        echo "== $name failed; the end of its output:"
        sed 's/\x1b\[[0-9;]*m//g' "$logs/$name.log" 2>/dev/null | grep -v '^$' | tail -n 40
        echo
    fi
    sums+=("$name: $p passed, $f failed, $s skipped")
    passed=$((passed + p))
    failed=$((failed + f))
    skipped=$((skipped + s))
done
printf '%s\n' "${sums[@]}"
[ "$skipped" -eq 0 ] || echo "$skipped skipped"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
