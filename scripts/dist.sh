#!/usr/bin/env bash
# Builds VARDOSA's downloads from this clone and puts them in dist/:
#   vardosa                  the Linux program (build/ui/vardosa)
#   vardosa_1.00_amd64.deb   its Debian package
#   VARDOSA.exe              the Windows program (build-windows/ui/VARDOSA.exe)
#   VARDOSA-1.00-win64.zip   VARDOSA.exe alone, zipped
#   VARDOSA-1.00-win64.exe   its installer
#   SHA256SUMS               their sha256, as sha256sum -c reads them
#   vardosa_1.00.buildinfo   what built them: the commit, the time their files
#                            carry, their sums, and the version of every Debian
#                            package the build used
# Like the run and test commands, it installs what is missing as root and
# otherwise prints the apt-get line to run as root. It builds in build/ and
# build-windows/, configuring them first if they are not (without the tests):
#   scripts/dist.sh
# Or it packs two folders already built into OUT (the reproducibility check
# packs its own builds so):
#   scripts/dist.sh --pack LINUX_BUILD WINDOWS_BUILD OUT
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
cd "$src"
. scripts/deps.sh
fail() { echo "scripts/dist.sh: $*" >&2; exit 1; }

# The version of each installed Debian package the build used, as the
# Installed-Build-Depends of a Debian .buildinfo has them: those the scripts
# install for it (deps.sh) and dpkg, and what they depend on, over and over.
# Of alternatives (a | b) the first installed one counts; a virtual package
# stands for every installed package that provides it.
build_depends() {
    dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Architecture}\t${Version}\t${Provides}\t${Pre-Depends}, ${Depends}\n' |
        awk -F'\t' -v roots="$*" -v native="$(dpkg --print-architecture)" '
        function strip(name) { sub(/^ +/, "", name); sub(/[ (:].*/, "", name); return name }
        function installed(name) { return (name in version) || (name in provider) }
        function want(name,    n, i, p) {
            if (name in version) { if (!(name in seen)) { seen[name] = 1; queue[++last] = name } }
            if (name in provider) {
                n = split(provider[name], p, " ")
                for (i = 1; i <= n; i++) want(p[i])
            }
        }
        $1 ~ /^ii/ {
            version[$2] = $4
            arch[$2] = $3
            depends[$2] = $6
            n = split($5, p, ",")
            for (i = 1; i <= n; i++) if ((v = strip(p[i])) != "") provider[v] = provider[v] " " $2
        }
        END {
            n = split(roots, r, " ")
            for (i = 1; i <= n; i++) {
                if (!installed(r[i])) { print "not installed: " r[i] > "/dev/stderr"; exit 1 }
                want(r[i])
            }
            for (first = 1; first <= last; first++) {
                n = split(depends[queue[first]], groups, ",")
                for (i = 1; i <= n; i++) {
                    m = split(groups[i], alternatives, "|")
                    for (j = 1; j <= m; j++) {
                        name = strip(alternatives[j])
                        if (name != "" && installed(name)) { want(name); break }
                    }
                }
            }
            for (name in seen) {
                qualified = name
                if (arch[name] != "all" && arch[name] != native) qualified = name ":" arch[name]
                print qualified " (= " version[name] ")"
            }
        }' | LC_ALL=C sort
}

# pack LINUX_BUILD WINDOWS_BUILD OUT
pack() {
    local linux windows out work
    linux=$(cd "$1" && pwd)
    windows=$(cd "$2" && pwd)
    out=$3
    for dir in "$linux" "$windows"; do
        [ -f "$dir/CPackConfig.cmake" ] || fail "$dir is not a configured build folder"
    done
    [ -f "$linux/ui/vardosa" ] || fail "$linux/ui/vardosa is not built"
    [ -f "$windows/ui/VARDOSA.exe" ] || fail "$windows/ui/VARDOSA.exe is not built"
    local source
    source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$linux/CMakeCache.txt")
    [ "$source" = "$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$windows/CMakeCache.txt")" ] ||
        fail "$linux and $windows are builds of two source trees"

    # The time VARDOSA.exe's PE header carries (the 4 bytes 8 after its
    # offset at 0x3c), which the linker took from the commit: the packages'
    # files carry it too. A build linked at another commit is not packed.
    local header epoch expected
    header=$(od -An -tu4 --endian=little -j60 -N4 "$windows/ui/VARDOSA.exe" | tr -d ' ')
    epoch=$(od -An -tu4 --endian=little -j$((header + 8)) -N4 "$windows/ui/VARDOSA.exe" | tr -d ' ')
    local git=(git -c "safe.directory=*" -C "$source") commit=unknown tainted=""
    if "${git[@]}" rev-parse -q --verify HEAD >/dev/null 2>&1; then
        commit=$("${git[@]}" rev-parse HEAD)
        expected=${SOURCE_DATE_EPOCH:-$("${git[@]}" log -1 --format=%ct)}
        [ "$epoch" = "$expected" ] ||
            fail "$windows/ui/VARDOSA.exe carries the time $epoch, not $expected, the commit's: build it again"
        [ -z "$("${git[@]}" status --porcelain --untracked-files=no)" ] || tainted=uncommitted-changes
    fi
    export SOURCE_DATE_EPOCH=$epoch

    work=$(mktemp -d)
    # shellcheck disable=SC2064
    trap "rm -rf '$work'" EXIT
    cpack --config "$linux/CPackConfig.cmake" -G DEB -B "$work/deb" >"$work/deb.log" 2>&1 ||
        { cat "$work/deb.log" >&2; fail "cpack -G DEB failed in $linux"; }
    cpack --config "$windows/CPackConfig.cmake" -B "$work/win" >"$work/win.log" 2>&1 ||
        { cat "$work/win.log" >&2; fail "cpack failed in $windows"; }
    local deb zip installer
    deb=$(ls "$work"/deb/*.deb)
    zip=$(ls "$work"/win/*.zip)
    installer=$(ls "$work"/win/*.exe)
    local version
    version=$(dpkg-deb -f "$deb" Version)

    rm -rf "$out"
    mkdir -p "$out"
    cp "$linux/ui/vardosa" "$windows/ui/VARDOSA.exe" "$deb" "$zip" "$installer" "$out/"
    local files=(vardosa "$(basename "$deb")" VARDOSA.exe "$(basename "$zip")" "$(basename "$installer")")
    (cd "$out" && sha256sum "${files[@]}" >SHA256SUMS)

    # In the form of a Debian .buildinfo (deb-buildinfo(5)), of what the
    # same commit built with the same packages gives alike: no build path,
    # date or user.
    {
        echo "Format: 1.0"
        echo "Source: vardosa"
        echo "Architecture: amd64 win64"
        echo "Version: $version"
        echo "Commit: $commit"
        echo "Checksums-Sha256:"
        (cd "$out" && for f in "${files[@]}"; do
            echo " $(sha256sum <"$f" | cut -d' ' -f1) $(stat -c %s "$f") $f"
        done)
        echo "Build-Origin: $(dpkg-vendor --query Vendor)"
        echo "Build-Architecture: $(dpkg --print-architecture)"
        [ -z "$tainted" ] || printf 'Build-Tainted-By:\n %s\n' "$tainted"
        echo "Installed-Build-Depends:"
        build_depends "${BUILD_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}" \
            "${WINDOWS_BUILD_PACKAGES[@]}" dpkg | sed 's/^/ /; $!s/$/,/'
        echo "Environment:"
        echo " SOURCE_DATE_EPOCH=\"$epoch\""
    } >"$out/vardosa_$version.buildinfo"
    rm -rf "$work"
    trap - EXIT
}

if [ "${1:-}" = --pack ]; then
    [ $# -eq 4 ] || fail "usage: scripts/dist.sh [--pack LINUX_BUILD WINDOWS_BUILD OUT]"
    pack "$2" "$3" "$4"
    exit
fi
[ $# -eq 0 ] || fail "usage: scripts/dist.sh [--pack LINUX_BUILD WINDOWS_BUILD OUT]"

ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}" "${WINDOWS_BUILD_PACKAGES[@]}"
forget_builds_if_installed build build-windows
# A build folder the test command or the run command made is built on as it
# is: with or without the tests, the programs are the same bytes.
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF >/dev/null
[ -f build-windows/CMakeCache.txt ] || cmake --preset windows -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target VARDOSA
cmake --build build-windows --target VARDOSA
pack build build-windows dist
echo
echo "dist/ holds the downloads, their SHA256SUMS and what built them:"
(cd dist && ls -l)
