#!/bin/sh
# Installs the Debian packages the build, the program and the tests need
# (the tests start a private sound server and an X server with a window manager).
set -e
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
    build-essential cmake ninja-build pkg-config \
    qt6-base-dev qt6-charts-dev qt6-svg-dev qt6-connectivity-dev libqt6opengl6-dev qt6-qpa-plugins \
    libsqlite3-dev pxlib-dev \
    libgtest-dev libgmock-dev \
    fonts-dejavu-core fonts-liberation2 poppler-utils \
    dpkg-dev file desktop-file-utils appstream \
    libpulse-dev pulseaudio pulseaudio-utils xvfb xauth openbox xdotool x11-utils >/dev/null
