#!/usr/bin/env bash
# build.sh DIR [cmake options...]: configures (once) and builds one build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
# Under a shared load, hold off new compile jobs rather than thrash.
cmake --build "$dir" -- -l "$(( $(nproc) + 4 ))"
