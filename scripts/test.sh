#!/usr/bin/env bash
# Builds and runs every test: once plain, once with AddressSanitizer and UndefinedBehaviorSanitizer.
# Also compiles the fuzz targets with clang (without fuzzing), so that a change breaking them is seen.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
./scripts/build.sh build
./scripts/build.sh build-asan -DVESK_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
./scripts/fuzz.sh --build
(cd build && ctest --output-on-failure -j "$jobs")
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-asan && ctest --output-on-failure -j "$jobs"
