#!/usr/bin/env bash
# build.sh DIR [cmake options...] [-- TARGET...]: configures (once) and builds one build tree,
# whole or only the targets named.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
targets=()
if [ $# -gt 1 ]; then
  shift
  targets=(--target "$@")
fi
cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
# Under a shared load, hold off new compile jobs rather than thrash.
cmake --build "$dir" "${targets[@]}" -- -l "$(( $(nproc) + 4 ))"
