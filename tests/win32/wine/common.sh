# Sourced by prefix.sh, run.sh and session.sh: the tools they run, the
# environment every Wine process of the tests shares, and how its output is
# read.
#
# CMake finds each tool once (tools.cmake) and gives it to the scripts in
# their environment:
#   WINE64        Wine's own 64-bit loader (Debian's `wine` wrapper insists
#                 on wine32, so the loader is called directly)
#   WINESERVER    its server, which Wine itself starts from this variable
#   XVFB          the X server of a session
#   PYTHON3       the interpreter of relay.py
#   WINE_FONTS    the folder of Wine's own fonts, copied into a prefix
#   WINE_LOCALES  the glibc locales compiled for the build (LOCPATH)
wine_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wine_tool_names=(WINE64 WINESERVER XVFB PYTHON3 WINE_FONTS WINE_LOCALES)

# wine_tools: each tool is given, or it says which are not and fails.
wine_tools() {
    local name missing=()
    for name in "${wine_tool_names[@]}"; do
        if [ -z "${!name:-}" ] || [ ! -e "${!name}" ]; then
            missing+=("$name${!name:+=${!name}}")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "not set, or not there: ${missing[*]}. The Wine scripts run the tools CMake" \
             "found (tests/win32/wine/tools.cmake), from their environment; by hand, first:" \
             ". tests/win32/wine/common.sh && wine_tools_of build-windows" >&2
        return 1
    fi
    export "${wine_tool_names[@]}"
}

# wine_tools_of BUILD: the tools that BUILD, a Windows build configured with
# its tests, found and gave its own Wine scripts, for a script run by hand.
wine_tools_of() {
    local file=$1/tests/win32/wine/tools.env line
    if [ ! -f "$file" ]; then
        echo "$1 has no tools.env: configure it with its tests first (cmake --preset windows)" >&2
        return 1
    fi
    while IFS= read -r line; do
        export "${line?}"
    done <"$file"
    wine_tools
}

# Output that someone reads through a pipe (CTest, a $(...) in a script)
# goes through relay.py, which returns as soon as the Wine program itself
# ends: Wine hands the program's stdout and stderr on to the processes it
# starts in the background, which outlive it (see relay.py). Output that
# nobody reads goes to /dev/null.
#   wine_relay PROGRAM [ARGS...]: PROGRAM under Wine, through relay.py (run.sh
#   execs the same command)
wine_relay() {
    "$PYTHON3" "$wine_here/relay.py" "$WINE64" "$@"
}

# The environment for a prefix folder (its own argument): the prefix itself,
# the glibc locales compiled for the build, and quiet Wine without the Mono
# and Gecko installers (which would otherwise pop up a dialog on a fresh
# prefix) and without winemenubuilder, which would turn the installer's
# Start-menu shortcut into a .desktop file in the real home folder.
wine_env() {
    local dir
    dir=$(cd "$1" && pwd) || return 1
    export WINEPREFIX=$dir
    export WINEARCH=win64
    export LOCPATH=$WINE_LOCALES
    export WINEDEBUG=${VARDOSA_WINEDEBUG:--all}
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
}

# Where session.sh keeps the X server of a prefix's test session: the state
# file of its desktop session (tests/desktop_session.py --detach), which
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
