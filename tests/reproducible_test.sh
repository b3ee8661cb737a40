#!/usr/bin/env bash
# Builds VARDOSA once more, from nothing, in folders of its own, and checks
# that the same commit gives the same bytes: the Linux program and its .deb,
# VARDOSA.exe, its zip and its installer, against those of the folders that
# the test command's stages built minutes before (build/ and
# build-windows/). Run as root, it builds the second time as another user,
# so that no one's user id gets into a package. Then the packages' file
# times: the commit's time, or SOURCE_DATE_EPOCH when it is set.
#   tests/reproducible_test.sh [FIRST-LINUX-BUILD [FIRST-WINDOWS-BUILD]]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
first_linux=${1:-$src/build}
first_windows=${2:-$src/build-windows}
# Beside the first ones, as deep in the tree: the generated sources name the
# source files by relative paths.
second_linux=$src/build-repro
second_windows=$src/build-repro-windows
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for dir in "$first_linux" "$first_windows"; do
    [ -f "$dir/CPackConfig.cmake" ] || fail "$dir is not built (run its stage first)"
done
jobs=$(nproc)

# run NAME COMMAND...: in the background, its output kept for a failure.
run() {
    local name=$1
    shift
    "$@" >"$work/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
}
names=()
wait_all() {
    local i status=0
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            echo "--- ${names[$i]} failed:" >&2
            tail -30 "$work/${names[$i]}.log" >&2
            status=1
        fi
    done
    pids=()
    names=()
    return $status
}

# The second builds, side by side, while the first folders are packaged.
as_other=()
second_src=$src
if [ "$(id -u)" -eq 0 ]; then
    other=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work/home")
    chmod 755 "$work"
    if ! "${other[@]}" test -r "$src/CMakeLists.txt"; then
        # A clone in root's home: the other user builds a copy of the tree
        # (its history too, for the commit's time), which the paths in the
        # artefacts must not tell from the first. Stages beside this one
        # make their build folders meanwhile, which an archive of the tree
        # would take for a fault.
        second_src=$work/src
        mkdir "$second_src"
        find "$src" -mindepth 1 -maxdepth 1 ! -name 'build*' -exec cp -a -t "$second_src" {} +
        second_linux=$second_src/build-repro
        second_windows=$second_src/build-repro-windows
        echo "user 65534 cannot read the source here: the second builds a copy of it"
    fi
    as_other=("${other[@]}")
    echo "the second builds as user 65534"
fi
rm -rf "$second_linux" "$second_windows"
mkdir -p "$second_linux" "$second_windows" "$work/second-deb" "$work/second-win" "$work/home"
[ ${#as_other[@]} -eq 0 ] ||
    chown 65534:65534 "$second_linux" "$second_windows" "$work/second-deb" "$work/second-win" \
        "$work/home"
run linux "${as_other[@]}" bash -c 'cmake -S "$1" -B "$2" -G Ninja -DBUILD_TESTING=OFF &&
                   cmake --build "$2" --target VARDOSA -j"$3" &&
                   cpack --config "$2/CPackConfig.cmake" -G DEB -B "$4/second-deb"' \
    bash "$second_src" "$second_linux" "$jobs" "$work"
run windows "${as_other[@]}" bash -c 'cmake -S "$1" -B "$2" -G Ninja --toolchain "$1/cmake/mingw-w64.cmake" \
                         -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
                     cmake --build "$2" --target VARDOSA -j"$3" &&
                     cpack --config "$2/CPackConfig.cmake" -B "$4/second-win"' \
    bash "$second_src" "$second_windows" "$jobs" "$work"
run first-deb cpack --config "$first_linux/CPackConfig.cmake" -G DEB -B "$work/first-deb"
run first-win cpack --config "$first_windows/CPackConfig.cmake" -B "$work/first-win"
run epoch env SOURCE_DATE_EPOCH=1000000000 \
    cpack --config "$first_linux/CPackConfig.cmake" -G DEB -B "$work/epoch"
wait_all || fail "a build or a package failed"

# Each artefact and its twin.
same=0
differ=0
compare() {
    local what=$1 a=$2 b=$3
    [ -f "$a" ] && [ -f "$b" ] || fail "$what: $a or $b is missing"
    local sa sb
    sa=$(sha256sum <"$a" | cut -d' ' -f1)
    sb=$(sha256sum <"$b" | cut -d' ' -f1)
    if [ "$sa" = "$sb" ]; then
        echo "same  $sa  $what"
        same=$((same + 1))
    else
        echo "DIFF  $what: $sa and $sb, $(cmp -l "$a" "$b" 2>/dev/null | wc -l) bytes apart"
        differ=$((differ + 1))
    fi
}
version=1.00
compare "vardosa (Linux program)" "$first_linux/ui/vardosa" "$second_linux/ui/vardosa"
compare "vardosa_${version}_amd64.deb" "$work/first-deb/vardosa_${version}_amd64.deb" \
    "$work/second-deb/vardosa_${version}_amd64.deb"
compare "VARDOSA.exe" "$first_windows/ui/VARDOSA.exe" "$second_windows/ui/VARDOSA.exe"
compare "VARDOSA-$version-win64.zip" "$work/first-win/VARDOSA-$version-win64.zip" \
    "$work/second-win/VARDOSA-$version-win64.zip"
compare "VARDOSA-$version-win64.exe (installer)" "$work/first-win/VARDOSA-$version-win64.exe" \
    "$work/second-win/VARDOSA-$version-win64.exe"
[ "$differ" -eq 0 ] || fail "$differ of $((same + differ)) artefacts differ between two builds"

# The files in the package carry the commit's time, whatever the build's;
# SOURCE_DATE_EPOCH, when set, wins.
deb=$work/first-deb/vardosa_${version}_amd64.deb
times() { TZ=UTC dpkg-deb --fsys-tarfile "$1" | TZ=UTC tar -t --full-time -v | awk '{print $4 "T" $5}' | sort -u; }
if commit_time=$(git -c "safe.directory=$src" -C "$src" log -1 --format=%ct 2>/dev/null); then
    expected=$(date -u -d "@$commit_time" '+%Y-%m-%dT%H:%M:%S')
    [ "$(times "$deb")" = "$expected" ] ||
        fail "the package's files are not all of the commit's time $expected: $(times "$deb" | head -3)"
    echo "the package's files carry the commit's time, $expected UTC"
else
    echo "SKIP the commit's time: the source is not a git clone"
fi
[ "$(times "$work/epoch/vardosa_${version}_amd64.deb")" = "2001-09-09T01:46:40" ] ||
    fail "cpack does not take the time SOURCE_DATE_EPOCH gives"
echo "with SOURCE_DATE_EPOCH set, they carry its time"
echo "$same artefacts built twice, byte for byte the same"
