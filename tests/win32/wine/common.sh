# Sourced by prefix.sh, run.sh and session.sh: where Wine's own 64-bit loader
# and server are, and the environment every Wine process of the tests shares.
#
# Debian's `wine` wrapper insists on wine32 and is not installed with wine64
# alone, so the loader is called directly.

wine_find_tools() {
    WINE64=${WINE64:-}
    if [ -z "$WINE64" ]; then
        WINE64=$(dpkg -L wine64 2>/dev/null | grep -m1 '/wine64$' || true)
    fi
    if [ -z "$WINE64" ] || [ ! -x "$WINE64" ]; then
        local candidate
        for candidate in /usr/lib/wine/wine64 /usr/bin/wine64 /usr/lib64/wine/wine64 /opt/wine-stable/bin/wine64; do
            if [ -x "$candidate" ]; then WINE64=$candidate; break; fi
        done
    fi
    if [ -z "$WINE64" ] || [ ! -x "$WINE64" ]; then
        echo "wine64 not found (Debian package wine64)" >&2
        return 1
    fi
    # The server lies beside the loader; Debian's plain name is a shell
    # wrapper around wineserver64.
    WINESERVER=${WINESERVER:-}
    if [ -z "$WINESERVER" ]; then
        local dir
        dir=$(dirname "$WINE64")
        for WINESERVER in "$dir/wineserver64" "$dir/wineserver" /usr/bin/wineserver; do
            [ -x "$WINESERVER" ] && break
        done
    fi
    export WINE64 WINESERVER
}

# The environment for a prefix folder (its own argument): the prefix itself,
# the glibc locales built for it, and quiet Wine without the Mono and Gecko
# installers (which would otherwise pop up a dialog on a fresh prefix) and
# without winemenubuilder, which would turn the installer's Start-menu
# shortcut into a .desktop file in the real home folder.
wine_env() {
    local dir
    dir=$(cd "$1" && pwd) || return 1
    export WINEPREFIX=$dir
    export WINEARCH=win64
    export LOCPATH=$dir/locale
    export WINEDEBUG=${VARDOSA_WINEDEBUG:--all}
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
}

# Where session.sh notes the X server of a prefix's test session: the file
# run.sh reads DISPLAY from.
wine_session_file() {
    echo "${1%/}/.vardosa-session"
}

# Starts the prefix's wineserver for a test session: in a session of its own
# and with none of the caller's output, since it outlives whoever starts it.
# It ends two minutes after the last Wine process, should nobody end it.
wine_start_server() {
    setsid "$WINESERVER" -p120 </dev/null >/dev/null 2>&1
}

# The locale a Wine process started now would take from the environment: its
# variables as assignments, on one line.
wine_locale() {
    env | grep -E '^(LANG|LANGUAGE|LC_[A-Z]+)=' | sort | tr '\n' ' '
}

# wine_use_locale LINE: the locale that wine_locale gave as LINE, in place of
# this shell's, for every program it starts from now on. The shell applies
# each change to itself too, and warns of a locale it cannot find on the way;
# the programs find theirs in the prefix (LOCPATH).
wine_use_locale() {
    local assignment
    for assignment in $(wine_locale); do
        unset "${assignment%%=*}" 2>/dev/null
    done
    for assignment in $1; do
        export "${assignment?}" 2>/dev/null
    done
}
