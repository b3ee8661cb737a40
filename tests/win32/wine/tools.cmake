# Included by tests/CMakeLists.txt in the Windows build: the programs the
# Wine sessions run, each found here once, and the cross-compiling emulator
# that runs the Windows programs built here (run.sh, in the session C).
#
# The scripts (common.sh) take each tool from the environment, as
# VARDOSA_WINE_TOOLS gives it: the emulator sets it, and so do the tests and
# rules that call a script themselves. A script started by hand
# (scripts/screenshots.sh, scripts/bench.sh) reads the same list from
# tools.env in this build's tests/win32/wine/ (common.sh: wine_tools_of).
#
# Debian's `wine` wrapper insists on wine32, which is not installed with
# wine64 alone, so the loader is called directly; the server that belongs to
# it lies beside it (Debian's plain wineserver is a shell wrapper around
# wineserver64). Wine itself starts the server WINESERVER names.
find_program(VARDOSA_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
get_filename_component(wine_dir ${VARDOSA_WINE64} DIRECTORY)
find_program(VARDOSA_WINESERVER NAMES wineserver64 wineserver PATHS ${wine_dir} NO_DEFAULT_PATH
             REQUIRED)
# The X server of each session (xvfb). Python, for relay.py, is the one
# tests/CMakeLists.txt found (Python3_EXECUTABLE).
find_program(VARDOSA_XVFB Xvfb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
# Wine's own fonts (fonts-wine), which Debian's Wine looks for in the prefix
# alone: prefix.sh copies them there.
find_path(VARDOSA_WINE_FONTS tahoma.ttf PATHS /usr/share/wine/fonts NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# The locales are the ones tests/CMakeLists.txt compiles (VARDOSA_LOCALES),
# which glibc reads through LOCPATH so that Wine follows LANG=it_IT.UTF-8.
set(VARDOSA_WINE_TOOLS
    WINE64=${VARDOSA_WINE64}
    WINESERVER=${VARDOSA_WINESERVER}
    XVFB=${VARDOSA_XVFB}
    PYTHON3=${Python3_EXECUTABLE}
    WINE_FONTS=${VARDOSA_WINE_FONTS}
    WINE_LOCALES=${VARDOSA_LOCALES})
set(CMAKE_CROSSCOMPILING_EMULATOR
    env ${VARDOSA_WINE_TOOLS}
    bash ${CMAKE_CURRENT_LIST_DIR}/run.sh ${CMAKE_BINARY_DIR}/wineprefix)
