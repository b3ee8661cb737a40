#!/usr/bin/env bash
# Builds the Debian package from the build and checks what it declares and holds.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >/dev/null
deb=$(ls "$work"/vardosa_1.00_*.deb) || fail "no package"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for pkg in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6 fonts-liberation2 \
           qt6-translations-l10n; do
    grep -q "\b$pkg\b" <<<"$depends" || fail "no dependency on $pkg"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/VARDOSA ./usr/share/applications/org.vardosa.VARDOSA.desktop \
         ./usr/share/metainfo/org.vardosa.VARDOSA.metainfo.xml \
         ./usr/share/icons/hicolor/32x32/apps/org.vardosa.VARDOSA.png; do
    grep -qx "$f" <<<"$contents" || fail "$f is not in the package"
done
echo "package $(basename "$deb") declares its libraries and holds its files"
