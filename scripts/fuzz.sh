#!/usr/bin/env bash
# fuzz.sh TARGET SECONDS: fuzzes one loader of outside input with libFuzzer for SECONDS.
# fuzz.sh --build: only builds every target (the test command does, so that a change breaking
# them is seen).
# TARGET is one of those fuzz/CMakeLists.txt lists in VESK_FUZZ_TARGETS. The targets are built
# with clang in build-fuzz/ (address and undefined-behaviour sanitizers on), seeded from the
# media tests' files and hand-made discs, and keep their corpus in build-fuzz/corpus/TARGET/
# between runs; a crashing input is written to build-fuzz/crashes/TARGET/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
# The one list of targets is the build's.
read -r -a targets <<<"$(sed -n 's/^set(VESK_FUZZ_TARGETS \(.*\))$/\1/p' fuzz/CMakeLists.txt)"
if [ ${#targets[@]} -eq 0 ]; then
  echo "scripts/fuzz.sh: no VESK_FUZZ_TARGETS line in fuzz/CMakeLists.txt" >&2
  exit 2
fi
build_only=false
if [ $# -eq 1 ] && [ "$1" = --build ]; then
  build_only=true
elif [ $# -ne 2 ] || [[ ! " ${targets[*]} " =~ " $1 " ]] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS   (TARGET: ${targets[*]})" >&2
  echo "       scripts/fuzz.sh --build" >&2
  exit 2
fi

./scripts/setup.sh  # clang and its fuzzer runtime among the rest

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
CC=clang CXX=clang++ ./scripts/build.sh build-fuzz -DVESK_BUILD_FUZZ=ON -DVESK_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -- vesk_fuzz_programs
if $build_only; then
  exit 0
fi
target=$1
seconds=$2

# Absolute paths: the targets work in a scratch directory of their own.
seeds=$PWD/build-fuzz/seeds-$target  # one folder per target, so that targets can run side by side
rm -rf "$seeds"
build-fuzz/fuzz/vesk-fuzz-seeds "$seeds"
corpus=$PWD/build-fuzz/corpus/$target
crashes=$PWD/build-fuzz/crashes/$target
mkdir -p "$corpus" "$crashes"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# New inputs go to the corpus folder; the seeds are read as a second, unchanged folder.
exec "build-fuzz/fuzz/fuzz_$target" "$corpus" "$seeds/$target" -max_total_time="$seconds" \
  -artifact_prefix="$crashes/" -print_final_stats=1
