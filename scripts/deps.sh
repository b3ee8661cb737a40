# Sourced by the run and test scripts: installs the Debian packages they need.
# As root it installs what is missing; otherwise it prints the apt-get line
# to run as root.

ensure_packages() {
    local missing=()
    local pkg
    # Each once, though several lists name it.
    for pkg in $(printf '%s\n' "$@" | sort -u); do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        # As root, not with sudo: a minimal Debian has no sudo.
        echo "Missing Debian packages. Install them as root with:" >&2
        echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    if [ -z "${VARDOSA_APT_UPDATED:-}" ]; then
        DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
        export VARDOSA_APT_UPDATED=1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
    VARDOSA_INSTALLED=1
}

# forget_builds_if_installed DIR...: after ensure_packages installed
# something, the build folders DIR go, to be built again from nothing. An
# install can upgrade the compilers and headers that what they hold was built
# with (libc6-dev, say, as a dependency), and the files it brings carry their
# packages' older times, so no build step would run again.
forget_builds_if_installed() {
    [ -n "${VARDOSA_INSTALLED:-}" ] || return 0
    local dir
    for dir in "$@"; do
        [ -d "$dir" ] || continue
        echo "Packages were installed: $dir/ is built again from nothing"
        rm -rf "$dir"
    done
}

# Building and running the program (zlib: the artwork program compresses
# the desktop icons with it).
BUILD_PACKAGES=(g++ make cmake ninja-build pkgconf qt6-base-dev qt6-translations-l10n zlib1g-dev fonts-liberation2
    fonts-dejavu-core)
# Packing it: the Debian packaging tools (dpkg-shlibdeps, and file, which
# CPack runs on the executable) and git (the commit and its time, which the
# packages' files and VARDOSA.exe carry).
PACKAGING_PACKAGES=(dpkg-dev file git)
# The Windows build (cmake --preset windows -DBUILD_TESTING=OFF) and its
# packages: the MinGW-w64 C++ compiler and resource compiler, and NSIS for
# the installer.
WINDOWS_BUILD_PACKAGES=(g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 nsis)
# The test suite on top of that: GoogleTest, the MPFR reference, the MinGW
# resource compiler (and its preprocessor), the desktop-file and AppStream
# validators, the Debian packaging tools (dpkg-shlibdeps, and file, which
# CPack runs on the executable), Debian's package checker, GNOME's SVG
# renderer (the scalable icon as desktops draw it), git (the commit's time,
# which the packages' files carry), faketime (the second build of the
# reproducibility check runs at another date), the checks of calc/ and ui/ (clang-tidy,
# both builds) and of every C++ file's layout (clang-format), and for the
# tests on a real X server: Xvfb, xdotool, a clipboard owner, a D-Bus session
# with the accessibility bus and Python's X and AT-SPI clients; Orca, the screen reader, and the
# glibc locale sources, to compile the Italian locale its words are looked
# up in; qt6ct, a platform theme that sets a larger desktop font; ImageMagick,
# which takes the window's pictures and compares them.
TEST_PACKAGES=(libgtest-dev libmpfr-dev binutils-mingw-w64-x86-64 gcc-mingw-w64-x86-64
               desktop-file-utils appstream dpkg-dev file lintian librsvg2-bin git faketime clang-tidy
               clang-format
               xvfb xauth xdotool xclip dbus at-spi2-core python3 python3-xlib python3-pyatspi
               orca locales qt6ct imagemagick)
# The sanitizer build and the fuzz targets: clang with its runtimes.
CLANG_PACKAGES=(clang libclang-rt-14-dev)
# The Windows build with its tests under Wine (cmake --preset windows): on
# top of the build's, GoogleTest's sources to build for Windows, Wine with
# its fonts, and the glibc locale sources (Wine follows LANG only where the
# locale exists).
WINDOWS_PACKAGES=("${WINDOWS_BUILD_PACKAGES[@]}" googletest wine64 fonts-wine locales)
