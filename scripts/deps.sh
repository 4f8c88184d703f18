# Installs the Debian packages named in the arguments that are missing:
# `apt-get update` once, then `apt-get install -y`, through sudo when not root.
hx_install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

HX_BUILD_PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev libgl-dev
                   libxlsxwriter-dev fonts-nanum fonts-liberation2 qt6-qpa-plugins)
HX_TEST_PACKAGES=(libgtest-dev libbenchmark-dev libzbar-dev zbar-tools socat lrzsz
                  python3-openpyxl xvfb xauth poppler-utils ghostscript)
