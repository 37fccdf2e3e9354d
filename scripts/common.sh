# shellcheck shell=bash disable=SC2034 # the lists are read by the scripts that source this
# Shared by the scripts a user types: installing what the build needs, and building.
# Sourced, not run.

# Debian and Ubuntu packages the program needs to build and run.
ORRERY_BUILD_PACKAGES=(g++ cmake make pkg-config freeglut3-dev libglu1-mesa-dev libgl-dev libx11-dev
    libgl1-mesa-dri libglx-mesa0)

# What the tests and the benchmarks need on top: a virtual X server, the test framework, key sending and PNG
# pictures, OpenGL ES 2 through EGL (which runs the web toolkit's shaders on Mesa), the tools that check the install
# and the package, and Google Benchmark. With these alone the dev build and its tests pass; the tests of the Windows
# build and of the web page are left out.
ORRERY_TEST_PACKAGES=(xvfb xauth libgtest-dev libgmock-dev libxtst-dev libpng-dev libegl-dev libgles-dev
    desktop-file-utils appstream man-db groff-base dpkg-dev file lintian libbenchmark-dev)

# What the Windows build and its tests need on top: the cross-compiler, Wine to run it, NSIS to make its installer,
# and unzip to look into its zip.
ORRERY_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-win32 wine64 nsis unzip)

# What the web page's build and its tests need on top: Emscripten, and the browsers that drive it, with Chromium's
# own sandbox for a user on a machine without unprivileged user namespaces (in a chroot, or where they are off),
# WebKit's driver (which brings WebKitGTK and its MiniBrowser) with the locale sources from which its tests build the
# browser's language, and unzip to look into the page's zip. npm (which brings Debian's nodejs) only where no npm is
# there already: a node from elsewhere carries its own, and Debian's would replace it.
ORRERY_WEB_PACKAGES=(emscripten chromium chromium-sandbox firefox-esr webkit2gtk-driver locales unzip)
ensure_npm() { command -v npm >/dev/null 2>&1 || ensure_packages npm; }

# What the code checks need on top: the second compiler, the formatter, the static analyser and the shell scripts'
# checker.
ORRERY_CHECK_PACKAGES=(clang clang-format clang-tidy shellcheck)

say() { printf 'orrery: %s\n' "$*" >&2; }

# Installs whichever of the named packages are missing, with apt-get (through sudo when not root).
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! command -v apt-get >/dev/null 2>&1; then
        say "missing packages (${missing[*]}) and no apt-get to install them; install them by hand"
        return 1
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            say "missing packages (${missing[*]}); run as root or install sudo"
            return 1
        fi
        sudo=(sudo)
    fi
    say "installing the packages that are missing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures a preset's build tree (quick when it is already configured) and builds it, or only the named targets,
# showing the build's progress.
build_preset() {
    local preset=$1
    shift
    say "configuring the $preset build"
    cmake --preset "$preset"
    say "building${*:+ $*} ($preset)"
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build --preset "$preset" --parallel "$(nproc)" "${targets[@]}"
}
