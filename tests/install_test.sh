#!/usr/bin/env bash
# Installs the build into a temporary prefix as README's straight install
# does, validates the desktop entry and the AppStream metainfo, then starts
# the installed program on a private X server, where the desktop entry must
# name its window's class, and closes its window as a window manager does: it
# must quit with status 0 and print nothing. Then the install's own removal
# must leave the prefix as it found it, whatever was installed since.
#   desktop_session.py --x "-screen 0 640x480x24" -- install_test.sh BUILD PYTHON
# runs it in a desktop session of its own (DISPLAY, XDG_RUNTIME_DIR and the
# tools' VARDOSA_TOOL_*), as tests/CMakeLists.txt does; PYTHON has python3-xlib.
set -euo pipefail
build=$1
python=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' TERM INT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The prefix has some folders already, as /usr/local has: one empty, one
# that holds another program's file.
prefix=$work/prefix
mkdir -p "$prefix/bin" "$prefix/share/man/man1" "$prefix/share/applications"
touch "$prefix/share/applications/other.desktop"
tree() { (cd "$1" && find . -printf '%p %M\n' | LC_ALL=C sort); }
before=$(tree "$prefix")
# Under a umask that lets the group write, as Ubuntu's does: what the install
# makes is 0755 and 0644 all the same.
(umask 002 && "$VARDOSA_TOOL_cmake" --install "$build" --prefix "$prefix" --strip) >/dev/null
made=$(LC_ALL=C comm -13 <(echo "$before") <(tree "$prefix"))
modes=$(awk '{print $NF}' <<<"$made" | sort | uniq -c)
echo "what the install made: $(tr -s ' \n' ' ' <<<"$modes")"
[ -z "$(grep -vE ' (drwxr-xr-x|-rw-r--r--)$|^\./bin/vardosa -rwxr-xr-x$' <<<"$made")" ] ||
    fail "the install made other modes than 0755 folders and 0644 files: $modes"
id=org.vardosa.VARDOSA
for f in bin/vardosa share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/man/man1/vardosa.1.gz \
         share/man/it/man1/vardosa.1.gz share/doc/vardosa/copyright; do
    [ -f "$prefix/$f" ] || fail "$f was not installed"
done
# The icon at each size a theme has a folder for, at that size (PNG's IHDR).
for size in 16 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
    [ -f "$png" ] || fail "the ${size} px icon was not installed"
    [ "$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] ||
        fail "the ${size} px icon is not ${size} x ${size}"
done
desktop=$prefix/share/applications/$id.desktop
grep -qx "Exec=vardosa" "$desktop" || fail "the desktop entry does not run vardosa"
grep -qx "<binary>vardosa</binary>" <(sed 's/^ *//' "$prefix/share/metainfo/$id.metainfo.xml") ||
    fail "the metainfo does not provide the command vardosa"
"$VARDOSA_TOOL_desktop_file_validate" "$desktop" || fail "desktop entry"
"$VARDOSA_TOOL_appstreamcli" validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "metainfo"
grep -q '<release version="1.00"' "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "metainfo has no release 1.00"

"$prefix/bin/vardosa" >"$work/out" 2>&1 &
app=$!
"$python" "$here/xwindow.py" wait VARDOSA 20 || fail "the window did not appear"
# A dock or an app grid ties the window to the desktop entry (its name and
# icon) by the window's class.
wm_class=$("$python" "$here/xwindow.py" class VARDOSA) || fail "no WM_CLASS"
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ "${wm_class#* }" = "$startup_class" ] ||
    fail "the window's class is ${wm_class#* }, the desktop entry's StartupWMClass $startup_class"
sleep 0.5
kill -0 "$app" 2>/dev/null || fail "the program ended by itself"
"$python" "$here/xwindow.py" close VARDOSA
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app" 2>/dev/null && fail "closing the window did not end the program"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
[ ! -s "$work/out" ] || { cat "$work/out" >&2; fail "the program printed something"; }
echo "installed, validated, started and closed cleanly"

# The removal: after the same install again and one into another prefix,
# which rewrites the build folder's install_manifest.txt as cpack does, the
# script the install left removes every file and folder it made, and nothing
# else.
"$VARDOSA_TOOL_cmake" --install "$build" --prefix "$prefix" >/dev/null
"$VARDOSA_TOOL_cmake" --install "$build" --prefix "$work/other" >/dev/null
removal=$prefix/share/vardosa/uninstall.sh
[ -f "$removal" ] || fail "the install left no share/vardosa/uninstall.sh"
sh "$removal" || fail "sh share/vardosa/uninstall.sh ended with $?"
after=$(tree "$prefix")
[ "$after" = "$before" ] ||
    fail "the removal left: $(LC_ALL=C comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' ')," \
        "and removed: $(LC_ALL=C comm -23 <(echo "$before") <(echo "$after") | tr '\n' ' ')"
[ -x "$work/other/bin/vardosa" ] || fail "removing one install removed another's files"
echo "the install's removal leaves the prefix as it was"
