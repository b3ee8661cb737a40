#!/usr/bin/env bash
# Builds the Debian package from the build and checks what it declares and holds.
# The tools are the ones CMake found (VARDOSA_TOOL_cpack, _lintian,
# _dpkg_shlibdeps, _file), as tests/CMakeLists.txt gives them.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack=${VARDOSA_TOOL_cpack:?}
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work" >/dev/null
deb=$(ls "$work"/vardosa_1.00_*.deb) || fail "no package"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for pkg in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6 fonts-liberation2 \
           fonts-dejavu-core qt6-translations-l10n; do
    grep -q "\b$pkg\b" <<<"$depends" || fail "no dependency on $pkg"
done

# Qt's message boxes ask fontconfig for sans-serif. With only the fonts the
# package depends on, as on a system that had none before, that must be a
# proportional sans: Liberation alone gives Liberation Mono.
fontconf=$work/fonts.conf
{
    echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>'
    for pkg in $(grep -o '\bfonts-[a-z0-9.+-]*' <<<"$depends"); do
        dpkg -L "$pkg" | grep -E '\.(ttf|otf)$' | xargs -r -n1 dirname
    done | sort -u | sed 's|.*|<dir>&</dir>|'
    echo "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include><cachedir>$work/fc</cachedir>"
    echo '</fontconfig>'
} >"$fontconf"
sans=$(FONTCONFIG_FILE=$fontconf fc-match -f '%{family[0]}|%{spacing:-0}' sans-serif)
echo "sans-serif with the package's fonts: $sans"
[ "$sans" = "DejaVu Sans|0" ] || fail "sans-serif is $sans, not DejaVu Sans (proportional)"
# Its files, and no other (the straight install's removal script is not
# one). Each folder 0755 and each file 0644 but the program, 0755, root's,
# whatever the umask of whoever packed it: dpkg makes them so.
listing=$(dpkg-deb -c "$deb")
contents=$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | sort)
expected=$(printf '%s\n' ./usr/bin/vardosa ./usr/share/applications/org.vardosa.VARDOSA.desktop \
         ./usr/share/metainfo/org.vardosa.VARDOSA.metainfo.xml \
         ./usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/org.vardosa.VARDOSA.png \
         ./usr/share/icons/hicolor/scalable/apps/org.vardosa.VARDOSA.svg \
         ./usr/share/man/man1/vardosa.1.gz ./usr/share/man/it/man1/vardosa.1.gz \
         ./usr/share/doc/vardosa/copyright ./usr/share/doc/vardosa/changelog.gz | sort)
[ "$contents" = "$expected" ] ||
    fail "the package's files are not the expected ones: $(diff <(echo "$expected") <(echo "$contents") | grep '^[<>]' | tr '\n' ' ')"
odd=$(awk '!(($1 == "drwxr-xr-x" || $1 == "-rw-r--r--" || ($1 == "-rwxr-xr-x" && $6 == "./usr/bin/vardosa")) &&
              $2 == "root/root") {print $1, $2, $6}' <<<"$listing")
[ -z "$odd" ] || fail "not 0755 folders and 0644 files of root's: $(tr '\n' ' ' <<<"$odd")"

# Debian's own checker: no error and no warning. Its notes (info and
# pedantic) are shown, not failed on.
lintian_status=0
"${VARDOSA_TOOL_lintian:?}" --fail-on error,warning --info --pedantic "$deb" >"$work/lintian" 2>&1 || lintian_status=$?
grep -v "running with root privileges" "$work/lintian" || true
[ "$lintian_status" -eq 0 ] || fail "lintian finds errors or warnings in the package"
echo "lintian: no errors, no warnings"

# The two manuals are kept in step: the Italian one has the English one's
# sections, items and paragraphs, in the same order.
dpkg-deb -x "$deb" "$work/root"
structure() { zcat "$1" | grep -oE '^\.(TH|SH|SS|TP|IP|PP|RS|RE)\b' | tr '\n' ' '; }
english=$(structure "$work/root/usr/share/man/man1/vardosa.1.gz")
italian=$(structure "$work/root/usr/share/man/it/man1/vardosa.1.gz")
[ "$english" = "$italian" ] ||
    fail "the Italian manual is not in step with the English one: $italian / $english"
for page in man1 it/man1; do
    zcat "$work/root/usr/share/man/$page/vardosa.1.gz" | grep -q "^\.TH VARDOSA 1 .*\"VARDOSA 1.00\"" ||
        fail "$page/vardosa.1 does not name version 1.00"
done
echo "the manual pages, English and Italian, are in step"

# Without the tools that read the libraries off the executable, cpack must
# stop and say what to install, not make a package that cannot start. Each
# tool is hidden in a private mount namespace (as root, or in a user
# namespace where the system allows one).
if unshare -m true 2>/dev/null; then
    private=(unshare -m --propagation private)
elif unshare -rm true 2>/dev/null; then
    private=(unshare -rm --propagation private)
else
    private=()
    echo "SKIP the missing-tool cases: no private mount namespace here"
fi
if [ ${#private[@]} -gt 0 ]; then
    for case in "dpkg-shlibdeps dpkg-dev $VARDOSA_TOOL_dpkg_shlibdeps" \
                "file file $VARDOSA_TOOL_file"; do
        read -r tool pkg found <<<"$case"
        path=$(realpath "$found")
        out=$work/no-$tool
        status=0
        "${private[@]}" sh -c 'mount --bind /dev/null "$1" && shift && exec "$@"' sh "$path" \
            "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$work/log" 2>&1 ||
            status=$?
        [ "$status" -ne 0 ] || { cat "$work/log" >&2; fail "cpack succeeded without $tool"; }
        ! ls "$out"/*.deb >/dev/null 2>&1 || fail "a package was made without $tool"
        grep -q "apt-get install -y $pkg\$" "$work/log" ||
            { cat "$work/log" >&2; fail "without $tool, cpack does not say to install $pkg"; }
    done
    echo "without dpkg-shlibdeps or file, cpack stops and names the package to install"
fi
echo "package $(basename "$deb") declares its libraries and holds its files"
