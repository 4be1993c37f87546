#!/bin/sh
# Installs the Debian packages the build, the program and the tests need
# (the tests start a private sound server and an X server with a window manager).
# Only packages that are missing are installed: as root with apt-get, as any
# other user through sudo. Nothing missing, nothing to do, no root needed.
#   sh scripts/deps.sh           install what is missing
#   sh scripts/deps.sh --check   list what is missing; exit 1 when anything is
set -e
PACKAGES=${KAD_DEPS_PACKAGES:-"\
    build-essential cmake ninja-build pkg-config \
    qt6-base-dev qt6-charts-dev qt6-svg-dev qt6-connectivity-dev libqt6opengl6-dev qt6-qpa-plugins \
    libsqlite3-dev pxlib-dev \
    libgtest-dev libgmock-dev \
    fonts-dejavu-core fonts-liberation2 poppler-utils \
    dpkg-dev file desktop-file-utils appstream \
    libpulse-dev pulseaudio pulseaudio-utils xvfb xauth openbox xdotool x11-utils"}

missing=""
for p in $PACKAGES; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
    case "$status" in
        ii*) ;;
        *) missing="$missing $p" ;;
    esac
done

if [ "$1" = "--check" ]; then
    if [ -n "$missing" ]; then
        echo "missing packages:$missing"
        exit 1
    fi
    echo "all packages installed"
    exit 0
fi

[ -z "$missing" ] && exit 0

echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "These packages are missing:$missing" >&2
    echo "Install them as root (apt-get install$missing), or install sudo, then run this again." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
