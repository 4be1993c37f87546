#!/bin/sh
# Installs what is missing (through sudo when not run as root), builds
# everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test through CTest, headless.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
if [ -e build-ci ] && [ ! -w build-ci ]; then
    echo "The build directory $(pwd)/build-ci belongs to another user (an earlier run as root?)." >&2
    echo "Remove it (sudo rm -rf build-ci) and run this again." >&2
    exit 1
fi
cmake -S . -B build-ci -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAD_SANITIZE=ON -DKAD_BENCH_SMOKE=ON
cmake --build build-ci
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-ci --output-on-failure -j2 --timeout 600
