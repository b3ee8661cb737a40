#!/usr/bin/env bash
# Reads calc/ and ui/ as one build compiles them, through the compilation
# database in its folder, with the checks the repository's root configures,
# and fails on any finding, printing each. The plain build's database holds
# the artwork program too (resources/artwork/), which is read with them; a
# cross build compiles it for the build machine as a project of its own, from
# the same sources with the build machine's compiler, as the plain build
# does, so the plain build's reading stands for both.
#   tests/tidy_test.sh CHECKER BUILD [CROSS-CXX]
# CROSS-CXX, for a cross build, is its compiler: the C++ library headers are
# then the ones it searches, named explicitly, since the checker looks for
# them only in a GCC folder named for a bare version (Debian's MinGW folders
# are 12-posix and 12-win32), and without them every type from the library
# would read as int.
set -euo pipefail
checker=$1
build=$2
cross=${3:-}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$build/compile_commands.json" ] || fail "$build has no compilation database"
# The runner of that same clang-tidy, which LLVM installs beside it (Debian:
# clang-tidy): it reads the files side by side, one a core, prints each
# file's findings whole, and ends non-zero if any file has one.
runner=$(dirname "$(realpath "$checker")")/run-clang-tidy
[ -x "$runner" ] || fail "no run-clang-tidy beside $checker (Debian package clang-tidy)"

extra=()
if [ -n "$cross" ]; then
    while read -r dir; do
        extra+=("-extra-arg=-isystem$dir")
    done < <("$cross" -E -x c++ -v - </dev/null 2>&1 |
             sed -n '/^#include <...> search starts here:/,/^End of search list/s/^ //p' |
             grep '/c++')
    [ ${#extra[@]} -gt 0 ] || fail "$cross names no C++ library headers"
    extra=(-extra-arg=-nostdinc++ "${extra[@]}")
fi

# The program's own sources and the artwork program's, as the runner's
# pattern of paths; the generated ones (moc, rcc) and the tests' are not
# read.
src_pattern=$(sed 's/[][\.*^$()+?{}|]/\\&/g' <<<"$src")
status=0
"$runner" -clang-tidy-binary "$checker" -p "$build" -j "$(nproc)" -quiet "${extra[@]}" \
    "^$src_pattern/(calc|ui|resources/artwork)/" 2>&1 | sed 's/\x1b\[[0-9;]*m//g' >"$work/out" ||
    status=$?
# The runner prints each command (in colour, which goes) before that file's
# findings: the files it read are the last words of those lines.
read_files=$(grep -F -- "$checker " "$work/out" | sed 's/.* //' | sort)

# The arithmetic, the core and a toolkit layer, and in the plain build the
# artwork program, or the database is not this build's.
listed=$(sed "s|^$src/||" <<<"$read_files")
parts=('^calc/kgm\.cpp$' '^ui/Form1\.cpp$' '^ui/[^/]+/[^/]+\.cpp$')
read_here="calc/ and ui/"
if [ -z "$cross" ]; then
    parts+=('^resources/artwork/drawart\.cpp$' '^resources/artwork/drawing\.cpp$'
            '^resources/artwork/formats\.cpp$')
    read_here="calc/, ui/ and resources/artwork/"
fi
for part in "${parts[@]}"; do
    grep -Eq "$part" <<<"$listed" ||
        { cat "$work/out" >&2; fail "no file like $part read from $build/compile_commands.json"; }
done

# The findings, without the commands and clang's counts of them.
grep -v -F -- "$checker " "$work/out" |
    grep -v -E '^[0-9]+ warnings?( and [0-9]+ errors?)? generated\.$' || true
[ $status -eq 0 ] || fail "findings above"
echo "$(wc -l <<<"$read_files") files of $read_here, no finding"
