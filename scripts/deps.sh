# Helpers that ./run and ./test source: install what is missing, and show the
# progress of the install and of the build in a few lines.

# Writes one progress line: on a terminal in place of the previous one,
# otherwise as a line of its own.
hx_progress_line() {
    if [ -t 1 ]; then
        # Cut to the terminal's width: a wrapped line could not be rewritten.
        HX_COLUMNS=${HX_COLUMNS:-$(tput cols 2>/dev/null || echo 80)}
        printf '\r\033[K%s' "${1:0:$((HX_COLUMNS - 1))}"
    else
        printf '%s\n' "$1"
    fi
}

# Ends a line that hx_progress_line left open on a terminal.
hx_progress_end() {
    if [ -t 1 ]; then
        printf '\n'
    fi
}

# Reads apt-get's output and shows where it is: how many packages it fetches
# and sets up, by name on a terminal. Errors come on standard error and pass
# untouched.
hx_apt_progress() {
    local line total="?" fetched=0 set_up=0 package
    while IFS= read -r line; do
        case $line in
            *" newly installed,"*)
                total=${line#*upgraded, }
                total=${total%% newly installed*}
                printf '  %s\n' "$line"
                ;;
            Get:*)
                fetched=$((fetched + 1))
                if [ -t 1 ]; then
                    # "Get:7 http://deb.debian.org/debian bookworm/main amd64 libqt6core6 amd64 6.4.2 [3,412 kB]"
                    read -r _ _ _ _ package _ <<<"$line"
                    hx_progress_line "  downloading $fetched/$total: $package"
                elif [ "$fetched" -eq 1 ]; then
                    hx_progress_line "  downloading ..."
                fi
                ;;
            "Setting up "*)
                set_up=$((set_up + 1))
                if [ -t 1 ]; then
                    package=${line#Setting up }
                    hx_progress_line "  setting up $set_up/$total: ${package%% *}"
                elif [ "$set_up" -eq 1 ]; then
                    hx_progress_line "  setting up ..."
                fi
                ;;
        esac
    done
    hx_progress_end
}

# Installs the Debian packages named in the arguments that are missing:
# `apt-get update` once, then `apt-get install -y`, through sudo when not root.
# Says nothing when nothing is missing.
hx_install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing ${#missing[@]} Debian packages and what they need: ${missing[*]}"
    echo "  updating the package lists ..."
    $sudo apt-get update -qq
    local status=0
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -o Dpkg::Use-Pty=0 "${missing[@]}" |
        hx_apt_progress || status=$?
    return $status
}

# Builds with CMake (the arguments go to `cmake --build`) and shows only the
# build's percentage lines of real work ("[ 42%] Building CXX object ..."), in
# place on a terminal; the lines that report an up-to-date target are left
# out, so a build with nothing to do prints nothing. Compiler messages pass as
# they come. Needs `set -o pipefail` (both scripts set it) to fail with the build.
hx_build() {
    local status=0
    cmake --build "$@" 2>&1 | hx_build_progress || status=$?
    return $status
}

# Filters the output of `cmake --build` as hx_build says.
hx_build_progress() {
    local line open=0
    while IFS= read -r line; do
        case $line in
            # Up-to-date targets, and CMake's notes when it configures again.
            \[*%\]\ Built\ target*|*"Scanning dependencies"*|*"Automatic MOC"*|*"Consolidate compiler"*|"-- "*) ;;
            \[*%\]\ *|\[*/*\]\ *)
                hx_progress_line "$line"
                open=1
                ;;
            *)
                if [ "$open" -eq 1 ] && [ -t 1 ]; then
                    printf '\r\033[K'
                fi
                open=0
                printf '%s\n' "$line"
                ;;
        esac
    done
    # On a terminal the last progress line goes once the build has ended.
    if [ "$open" -eq 1 ] && [ -t 1 ]; then
        printf '\r\033[K'
    fi
}

HX_BUILD_PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev libgl-dev
                   libxlsxwriter-dev zlib1g-dev libfontconfig-dev fonts-nanum fonts-liberation2 qt6-qpa-plugins)
HX_TEST_PACKAGES=(libgtest-dev libbenchmark-dev libzbar-dev zbar-tools socat lrzsz dbus-daemon python3-dbus python3-gi
                  python3-openpyxl xvfb xauth poppler-utils ghostscript libxcb1-dev libxcb-damage0-dev)
# ./package: the icons' bitmaps, and the checks of `ctest -L package`.
HX_PACKAGE_PACKAGES=(dpkg-dev fakeroot file librsvg2-bin desktop-file-utils appstream man-db lintian)
