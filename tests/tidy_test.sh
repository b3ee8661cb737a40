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
# The program's own sources and the artwork program's; the generated ones
# (moc, rcc) and the tests' are not read.
mapfile -t files < <(/usr/bin/python3 - "$build/compile_commands.json" "$src" <<'PY'
import json, os, sys
database, src = sys.argv[1:]
files = set()
for entry in json.load(open(database)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    parts = os.path.relpath(path, src).split(os.sep)
    if parts[0] in ("calc", "ui") or parts[:2] == ["resources", "artwork"]:
        files.add(path)
print("\n".join(sorted(files)))
PY
)
# The arithmetic, the core and a toolkit layer, and in the plain build the
# artwork program, or the database is not this build's.
listed=$(printf '%s\n' "${files[@]#"$src"/}")
parts=('^calc/kgm\.cpp$' '^ui/Form1\.cpp$' '^ui/[^/]+/[^/]+\.cpp$')
read_here="calc/ and ui/"
if [ -z "$cross" ]; then
    parts+=('^resources/artwork/drawart\.cpp$' '^resources/artwork/drawing\.cpp$'
            '^resources/artwork/formats\.cpp$')
    read_here="calc/, ui/ and resources/artwork/"
fi
for part in "${parts[@]}"; do
    grep -Eq "$part" <<<"$listed" || fail "no file like $part in $build/compile_commands.json"
done

extra=()
if [ -n "$cross" ]; then
    while read -r dir; do
        extra+=("--extra-arg=-isystem$dir")
    done < <("$cross" -E -x c++ -v - </dev/null 2>&1 |
             sed -n '/^#include <...> search starts here:/,/^End of search list/s/^ //p' |
             grep '/c++')
    [ ${#extra[@]} -gt 0 ] || fail "$cross names no C++ library headers"
    extra=(--extra-arg=-nostdinc++ "${extra[@]}")
fi

# One file each, side by side; each file's report is printed whole.
side_by_side=$(nproc)
for i in "${!files[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$side_by_side" ]; do
        wait -n || true
    done
    (status=0
     "$checker" -p "$build" --quiet "${extra[@]}" "${files[$i]}" >"$work/$i.log" 2>&1 || status=$?
     echo $status >"$work/$i.status") &
done
wait

status=0
for i in "${!files[@]}"; do
    if [ "$(cat "$work/$i.status")" != 0 ]; then
        status=1
        echo "== ${files[$i]#"$src"/}"
        grep -v -E '^[0-9]+ warnings( and [0-9]+ errors?)? generated\.$' "$work/$i.log" || true
    fi
done
[ $status -eq 0 ] || fail "findings above"
echo "${#files[@]} files of $read_here, no finding"
