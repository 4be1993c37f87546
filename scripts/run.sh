#!/bin/sh
# Installs what is needed, builds the program and starts it.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAD_BUILD_TESTS=OFF
cmake --build build
exec ./build/bin/kad614
