#!/usr/bin/env bash
# Builds VARDOSA once more, from nothing, and checks that the same commit gives
# the same downloads, as scripts/dist.sh packs them: the Linux program and its
# .deb, VARDOSA.exe, its zip and its installer, against those of the folders
# that the test command's stages built minutes before (build/ and
# build-windows/), and the same SHA256SUMS and .buildinfo beside them.
# The second build varies what Debian's reprotest varies:
#   the folder     a copy of the tree elsewhere (build folders inside it as
#                  deep, since the generated sources name the source files by
#                  relative paths)
#   the user       65534, when run as root (and then its home)
#   the time       400 days on (faketime), and so the date
#   the time zone  GMT-14 (TZ)
#   the locale     fr_CH.UTF-8, compiled for it (LANG, LC_ALL, LANGUAGE)
#   the umask      002 where the test command's is 022, and 022 otherwise
#   the job count  half the cores, beside the other build
# Then the records: SHA256SUMS checks with sha256sum -c, the .buildinfo
# names the commit and the packages of the tools that ran, VARDOSA.exe's PE
# header and the package's files carry the commit's time, or
# SOURCE_DATE_EPOCH's when it is set.
#   tests/reproducible_test.sh [FIRST-LINUX-BUILD [FIRST-WINDOWS-BUILD]]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
first_linux=${1:-$src/build}
first_windows=${2:-$src/build-windows}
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
command -v faketime >/dev/null || fail "faketime is missing (as root: apt-get install -y faketime)"

# run NAME COMMAND...: in the background, its output kept for a failure.
names=()
run() {
    local name=$1
    shift
    "$@" >"$work/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
}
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

# The tree elsewhere, its history too (for the commit and its time). Stages
# beside this one make their build folders meanwhile, which an archive of
# the tree would take for a fault: so cp, without them.
chmod 755 "$work"
second_src=$work/src
mkdir "$second_src" "$work/home" "$work/locale"
find "$src" -mindepth 1 -maxdepth 1 ! -name 'build*' ! -name dist -exec cp -a -t "$second_src" {} +
localedef -i fr_CH -f UTF-8 "$work/locale/fr_CH.UTF-8" >/dev/null 2>&1 || true
[ -f "$work/locale/fr_CH.UTF-8/LC_NUMERIC" ] ||
    fail "could not compile the locale fr_CH.UTF-8 (Debian package locales)"
as_other=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$second_src" "$work/home"
    as_other=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    echo "the second builds as user 65534"
fi
if [ "$(umask)" = 0022 ]; then second_umask=0002; else second_umask=0022; fi
jobs=$(nproc)
second_jobs=$(((jobs + 1) / 2))
varied=(env HOME="$work/home" TZ=GMT-14 LOCPATH="$work/locale" LANG=fr_CH.UTF-8
        LC_ALL=fr_CH.UTF-8 LANGUAGE=fr_CH:fr faketime -f +400d)
echo "the second builds in $second_src, umask $second_umask, TZ=GMT-14, LANG=fr_CH.UTF-8," \
     "400 days on, $second_jobs jobs each"

# The second builds side by side, each by the preset of CMakePresets.json
# that built the first (default: build/, windows: build-windows/), without
# the tests, then packed as the first; meanwhile the first are packed.
second() { # PRESET
    "${as_other[@]}" "${varied[@]}" bash -c 'umask "$1" && cd "$2" &&
        cmake --preset "$3" -DBUILD_TESTING=OFF &&
        cmake --build --preset "$3" --target VARDOSA -j"$4"' \
        bash "$second_umask" "$second_src" "$1" "$second_jobs"
}
run second-linux second default
run second-windows second windows
run first-dist bash "$src/scripts/dist.sh" --pack "$first_linux" "$first_windows" "$work/first"
run epoch env SOURCE_DATE_EPOCH=1000000000 \
    cpack --config "$first_linux/CPackConfig.cmake" -G DEB -B "$work/epoch"
wait_all || fail "a build or a package failed"
mkdir "$work/second"
[ ${#as_other[@]} -eq 0 ] || chown 65534:65534 "$work/second"
run second-dist "${as_other[@]}" "${varied[@]}" bash -c 'umask "$1" &&
    bash "$2/scripts/dist.sh" --pack "$2/build" "$2/build-windows" "$3/second/dist"' \
    bash "$second_umask" "$second_src" "$work"
wait_all || fail "packing the second builds failed"

# Each download and its twin, named as CPack names the packages: the
# version and the names as the first builds' configure set them.
first=$work/first
second=$work/second/dist
cpack_value() { sed -n "s/^set($2 \"\(.*\)\")\$/\1/p" "$1/CPackConfig.cmake"; }
version=$(cpack_value "$first_linux" CPACK_PACKAGE_VERSION)
deb_name=$(cpack_value "$first_linux" CPACK_PACKAGE_NAME)
windows_name=$(cpack_value "$first_windows" CPACK_PACKAGE_FILE_NAME)
[ -n "$version" ] && [ -n "$deb_name" ] && [ -n "$windows_name" ] ||
    fail "no version or package name in the CPack configuration of $first_linux and $first_windows"
[ "$(cpack_value "$first_windows" CPACK_PACKAGE_VERSION)" = "$version" ] ||
    fail "$first_linux and $first_windows are of two versions"
downloads=(vardosa "${deb_name}_${version}_$(dpkg --print-architecture).deb" VARDOSA.exe
           "$windows_name.zip" "$windows_name.exe" SHA256SUMS "${deb_name}_$version.buildinfo")
same=0
differ=0
for f in "${downloads[@]}"; do
    [ -f "$first/$f" ] && [ -f "$second/$f" ] || fail "$f: not in both packings"
    a=$(sha256sum <"$first/$f" | cut -d' ' -f1)
    b=$(sha256sum <"$second/$f" | cut -d' ' -f1)
    if [ "$a" = "$b" ]; then
        echo "same  $a  $f"
        same=$((same + 1))
    else
        echo "DIFF  $f: $a and $b, $(cmp -l "$first/$f" "$second/$f" 2>/dev/null | wc -l) bytes apart"
        differ=$((differ + 1))
    fi
done
[ "$differ" -eq 0 ] || {
    diff "$first/${downloads[6]}" "$second/${downloads[6]}" >&2 || true
    fail "$differ of $((same + differ)) files differ between two builds"
}

# The records: the sums check, and the .buildinfo names the commit and, with
# its installed version, the package of each tool the builds ran.
(cd "$first" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not check"
[ "$(sort <(cut -d' ' -f3 "$first/SHA256SUMS"))" = "$(printf '%s\n' "${downloads[@]:0:5}" | sort)" ] ||
    fail "SHA256SUMS does not list the five downloads: $(cut -d' ' -f3 "$first/SHA256SUMS" | tr '\n' ' ')"
echo "SHA256SUMS lists the five downloads and checks with sha256sum -c"
buildinfo=$first/${deb_name}_$version.buildinfo
commit=$(git -c "safe.directory=*" -C "$src" rev-parse HEAD 2>/dev/null) || commit=unknown
grep -qx "Commit: $commit" "$buildinfo" || fail "the .buildinfo does not name the commit $commit"
cache() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }
tools=("$(cache "$first_linux" CMAKE_CXX_COMPILER)" "$(cache "$first_windows" CMAKE_CXX_COMPILER)"
       "$(cache "$first_windows" CMAKE_RC_COMPILER)" "$(command -v ld)" "$(command -v cmake)"
       "$(command -v makensis)" "$(command -v dpkg-deb)" "$(command -v dpkg-shlibdeps)"
       /usr/lib/qt6/libexec/rcc /usr/include/x86_64-linux-gnu/qt6/QtWidgets/QWidget)
for tool in "${tools[@]}"; do
    package=$(dpkg -S "$(realpath "$tool")" 2>/dev/null | head -1 | cut -d: -f1) ||
        fail "no Debian package holds $tool"
    [ -n "$package" ] || fail "no Debian package holds $tool"
    line=" $package (= $(dpkg-query -W -f='${Version}' "$package"))"
    grep -qxF -e "$line" -e "$line," "$buildinfo" || fail "the .buildinfo has no line '$line' ($tool)"
done
echo "the .buildinfo names the commit and the package of each of ${#tools[@]} tools, with its version"

# The times: VARDOSA.exe's PE header (4 bytes 8 after the header's offset at
# 0x3c) and the files in the package carry the commit's time, whatever the
# build's; SOURCE_DATE_EPOCH, when set, wins.
deb=$first/${downloads[1]}
times() { TZ=UTC dpkg-deb --fsys-tarfile "$1" | TZ=UTC tar -t --full-time -v | awk '{print $4 "T" $5}' | sort -u; }
pe_time() {
    local header
    header=$(od -An -tu4 --endian=little -j60 -N4 "$1" | tr -d ' ')
    od -An -tu4 --endian=little -j$((header + 8)) -N4 "$1" | tr -d ' '
}
if commit_time=$(git -c "safe.directory=*" -C "$src" log -1 --format=%ct 2>/dev/null); then
    expected=$(date -u -d "@$commit_time" '+%Y-%m-%dT%H:%M:%S')
    [ "$(times "$deb")" = "$expected" ] ||
        fail "the package's files are not all of the commit's time $expected: $(times "$deb" | head -3)"
    [ "$(pe_time "$first/VARDOSA.exe")" = "$commit_time" ] ||
        fail "VARDOSA.exe's PE header carries $(pe_time "$first/VARDOSA.exe"), not the commit's time $commit_time"
    echo "the package's files and VARDOSA.exe's PE header carry the commit's time, $expected UTC"
else
    echo "SKIP the commit's time: the source is not a git clone"
fi
[ "$(times "$work/epoch/${downloads[1]}")" = "2001-09-09T01:46:40" ] ||
    fail "cpack does not take the time SOURCE_DATE_EPOCH gives"
echo "with SOURCE_DATE_EPOCH set, they carry its time"
echo "$same files built twice, byte for byte the same"
