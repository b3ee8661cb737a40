#!/usr/bin/env bash
# Makes the Wine prefix that the Windows build's tests run in:
#   prefix.sh DIR [TEMPLATE]          makes DIR a prefix, or reuses the one
#                                     already there
#   prefix.sh --fresh DIR [TEMPLATE]  throws an earlier prefix in DIR away first
#   prefix.sh --stop DIR              ends DIR's wineserver (and with it every
#                                     process in it)
# A prefix is a copy of TEMPLATE (DIR.template unless given), which is made
# once per Wine version and version of this script (wineboot takes some 15 s,
# a copy under one): so a fresh prefix costs a second, and several prefixes
# can share one template. What Wine only reads, the copy shares with the
# template by hard links (see share_template). Nothing outside DIR and
# TEMPLATE changes. Safe to run at the same time from several processes.
# The tools come from the environment (common.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

fresh=0
stop=0
case ${1:-} in
--fresh) fresh=1; shift ;;
--stop) stop=1; shift ;;
esac
[ $# -eq 1 ] || [ $# -eq 2 ] || { echo "usage: $0 [--fresh|--stop] DIR [TEMPLATE]" >&2; exit 2; }
dir=${1%/}
template=${2:-$dir.template}
template=${template%/}
mkdir -p "$dir"
wine_tools

if [ $stop -eq 1 ]; then
    (wine_env "$dir" && "$WINESERVER" -k 2>/dev/null) || true
    exit 0
fi

want="$("$WINE64" --version) $(md5sum <"$0" | cut -d' ' -f1)"
holds() { [ -f "$1/.vardosa-prefix" ] && [ "$(cat "$1/.vardosa-prefix")" = "$want" ]; }
# The files of a prefix that Wine copies from its own and then only reads,
# as a test of find.
read_only=(\( -iname '*.dll' -o -iname '*.exe' -o -iname '*.sys' -o -iname '*.drv' -o -iname '*.ocx'
           -o -iname '*.cpl' -o -iname '*.acm' -o -iname '*.ax' -o -iname '*.tlb' -o -iname '*.ds'
           -o -iname '*.msstyles' -o -iname '*.ttf' -o -iname '*.nls' \))
# The template is written once, the mark last; a file of it written since,
# through a prefix's hard link to it, would be in every prefix made from it.
# Then it is made again.
template_holds() {
    holds "$1" &&
        [ -z "$(find "$1" -type f -newer "$1/.vardosa-prefix" ! -name .lock -print -quit)" ]
}

# Empties a folder that is empty or holds a prefix, after ending its
# wineserver; any other folder is left alone.
clear_prefix() {
    if [ -n "$(ls -A "$1" | grep -v '^\.lock$' || true)" ]; then
        if [ ! -f "$1/system.reg" ] && [ ! -f "$1/.vardosa-prefix" ]; then
            echo "$1 is neither empty nor a Wine prefix; not touching it" >&2
            exit 1
        fi
        (wine_env "$1" && "$WINESERVER" -k 2>/dev/null; "$WINESERVER" -w 2>/dev/null) || true
        find "$1" -mindepth 1 -maxdepth 1 ! -name .lock -exec rm -rf {} +
    fi
}

# wine_step WHAT ARGS...: the Wine program WHAT in the prefix being made,
# then waits for its wineserver to end. No window is needed to make a prefix;
# without a display the tools that want one give up quietly instead of
# waiting for it. What they print is kept (through relay.py, see common.sh)
# and shown, its end, on a failure.
wine_step() {
    local out
    if ! out=$(unset DISPLAY WAYLAND_DISPLAY && wine_relay "$@" </dev/null 2>&1); then
        echo "making the Wine prefix $WINEPREFIX: wine64 $* failed; its last words:" >&2
        tail -n 20 <<<"$out" >&2
        exit 1
    fi
    "$WINESERVER" -w
}

make_template() ( # folder
    wine_env "$1"
    start=$(date +%s%N)
    wine_step wineboot --init

    # Debian's Wine looks for its own fonts only in the prefix, so without
    # these a dialog has no Tahoma (the message box and "MS Shell Dlg"
    # stand-in) and text falls back to whatever fontconfig offers, in other
    # sizes.
    fonts=$WINEPREFIX/drive_c/windows/Fonts
    mkdir -p "$fonts"
    cp -f "$WINE_FONTS"/*.ttf "$fonts/"

    # Every Windows has Verdana, the result's font; Wine has not, and its
    # font mapper would pick the nearest face it can find, a lighter one.
    # DejaVu Sans stands in for it, as it does on Linux.
    wine_step reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v Verdana /t REG_SZ /d 'DejaVu Sans' /f

    # A crash would otherwise open winedbg's dialog and hold the test until
    # its timeout; with the dialog off the backtrace goes to the console.
    wine_step reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f

    # Wine puts some of its files in two places (system32 and winsxs, say):
    # one copy on the disk for both, 49 MB less.
    find "$WINEPREFIX/drive_c" -type f "${read_only[@]}" -exec md5sum -z {} + |
        sort -z | awk -v RS='\0' -v ORS='\0' '{ hash = substr($0, 1, 32); path = substr($0, 35) }
            hash == last { print first; print path; next } { last = hash; first = path }' |
        while IFS= read -r -d '' first && IFS= read -r -d '' copy; do
            cmp -s "$first" "$copy" && ln -f "$first" "$copy"
        done

    echo "$want" >"$WINEPREFIX/.vardosa-prefix"
    ms=$((($(date +%s%N) - start) / 1000000))
    printf 'Wine prefix template ready in %s (%d.%03d s)\n' "$WINEPREFIX" $((ms / 1000)) $((ms % 1000))
)

# share_template TEMPLATE DIR: DIR, empty, becomes a copy of the prefix in
# TEMPLATE. The prefix holds no path of its own (drive c: is a relative
# link), so a copy is a prefix in its own right. Nearly all of it (650 of
# some 653 MB) is what Wine copied there from its own files, the programs,
# libraries, drivers, fonts and code pages (read_only): no test writes
# them, and they are hard links to the template's, one copy on the disk for
# every prefix. The rest, which Wine and the tests write (the registry, the
# .ini files, the folders the installer adds to), is copied. Where hard
# links cannot be made, everything is copied.
share_template() {
    if ! find "$1" -mindepth 1 -maxdepth 1 ! -name .lock -exec cp -al -t "$2" {} + 2>/dev/null; then
        clear_prefix "$2"
        find "$1" -mindepth 1 -maxdepth 1 ! -name .lock -exec cp -a -t "$2" {} +
        return
    fi
    find "$2" -type f ! -name .lock ! "${read_only[@]}" \
        -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f" || exit 1; done' sh {} +
}

exec 9>"$dir/.lock"
flock 9
if [ $fresh -eq 0 ] && holds "$dir"; then
    exit 0
fi

mkdir -p "$template"
(
    exec 8>"$template/.lock"
    flock 8
    if ! template_holds "$template"; then
        clear_prefix "$template"
        make_template "$template"
    fi
    clear_prefix "$dir"
    share_template "$template" "$dir"
)
