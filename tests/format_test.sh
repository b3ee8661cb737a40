#!/usr/bin/env bash
# Every C++ file of the repository is laid out as .clang-format says: prints
# what would change, and fails if anything would.
#   tests/format_test.sh FORMATTER
set -euo pipefail
formatter=$1
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find calc ui tests bench resources -name '*.cpp' -o -name '*.h' | sort)
fi
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no C++ files found" >&2; exit 1; }
"$formatter" --dry-run -Werror "${files[@]}"
echo "${#files[@]} files, laid out as .clang-format says"
