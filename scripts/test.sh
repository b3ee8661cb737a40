#!/usr/bin/env bash
# Installs what is missing, then runs every stage of the tests through the
# CMake presets, as cmake --workflow --preset all: the suite (build/); its C++
# and end-to-end tests again under AddressSanitizer, LeakSanitizer and UBSan
# (build-asan/); both fuzz targets for 20 s (build-fuzz/); the Windows build,
# VARDOSA.exe, with its tests under Wine (build-windows/); and the README's
# run command on a virtual X server. Each stage is also a workflow of its
# own: cmake --workflow --preset windows. The last line counts the tests of
# every stage; the exit code is non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CLANG_PACKAGES[@]}" \
    "${WINDOWS_PACKAGES[@]}" ninja-build

# Only this run's reports are counted.
reports=$(/usr/bin/python3 -c '
import json
for preset in json.load(open("CMakePresets.json"))["testPresets"]:
    if "outputJUnitFile" in preset.get("output", {}):
        print(preset["output"]["outputJUnitFile"].replace("${sourceDir}", "."))')
# shellcheck disable=SC2086
rm -f $reports

cmake --workflow --preset all
status=$?

# The stages' own reports, counted test by test; a stage that failed but
# reported no failing test (it did not build, or ctest itself failed) counts
# as one failure, as does any other test of the workflow that failed.
/usr/bin/python3 - "$status" <<'PY'
import json, os, sys
import xml.etree.ElementTree as ET

def skipped(case):
    # CTest writes a test it skipped (SKIP_REGULAR_EXPRESSION, SKIP_RETURN_CODE)
    # as not run, with its reason; any other test not run failed to start.
    reason = case.find("skipped")
    return reason is not None and reason.get("message", "").startswith("SKIP_")

def counts(report):
    if not os.path.exists(report):
        return None
    cases = list(ET.parse(report).getroot().iter("testcase"))
    skips = sum(1 for c in cases if skipped(c))
    bad = sum(1 for c in cases if not skipped(c) and (
        c.get("status") in ("fail", "notrun") or c.find("failure") is not None))
    return len(cases) - bad - skips, bad, skips

reports = {p["name"]: p["output"]["outputJUnitFile"].replace("${sourceDir}", ".")
           for p in json.load(open("CMakePresets.json"))["testPresets"]
           if "outputJUnitFile" in p.get("output", {})}
passed = failed = skips = 0
stages = counts(reports["all"]) is not None
if stages:
    for case in ET.parse(reports["all"]).getroot().iter("testcase"):
        name = case.get("name")
        ok = case.get("status") not in ("fail", "notrun") and case.find("failure") is None
        own = counts(reports[name]) if name in reports else None
        if own:
            print(f"{name}: {own[0]} passed, {own[1]} failed, {own[2]} skipped")
            passed += own[0]
            failed += own[1]
            skips += own[2]
        elif ok:
            passed += 1
        if not ok and not (own and own[1]):
            failed += 1
if not stages or (int(sys.argv[1]) != 0 and failed == 0):
    failed += 1  # the workflow itself failed
if skips:
    print(f"{skips} skipped")
print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
PY
