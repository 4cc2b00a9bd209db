#!/usr/bin/env bash
# Builds the emulator and starts it; arguments go to the program (a ROM path, for instance).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh build
exec ./build/app/vesk "$@"
