#!/usr/bin/env bash
# fuzz.sh TARGET SECONDS: fuzzes one loader of outside input with libFuzzer for SECONDS.
# TARGET is one of: cartridge ips pat state sram bram gym disc cd_state link service. The
# targets are built with clang in build-fuzz/ (address and undefined-behaviour sanitizers on),
# seeded from the media tests' files and hand-made discs, and keep their corpus in
# build-fuzz/corpus/TARGET/ between runs; a crashing input is written to build-fuzz/crashes/TARGET/
# and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(cartridge ips pat state sram bram gym disc cd_state link service)
if [ $# -ne 2 ] || [[ ! " ${targets[*]} " =~ " $1 " ]] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS   (TARGET: ${targets[*]})" >&2
  exit 2
fi
target=$1
seconds=$2

# clang and its fuzzer runtime are needed only here.
./scripts/setup.sh clang libclang-rt-dev

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
CC=clang CXX=clang++ ./scripts/build.sh build-fuzz -DVESK_BUILD_FUZZ=ON -DVESK_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo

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
