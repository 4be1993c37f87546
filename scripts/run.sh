#!/bin/sh
# Installs what is missing (through sudo when not run as root), builds the
# program and starts it as the user who ran this.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
if [ -e build ] && [ ! -w build ]; then
    echo "The build directory $(pwd)/build belongs to another user (an earlier run as root?)." >&2
    echo "Remove it (sudo rm -rf build) and run this again." >&2
    exit 1
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAD_BUILD_TESTS=OFF
cmake --build build
exec ./build/bin/kad614
