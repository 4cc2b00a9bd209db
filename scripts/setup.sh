#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), and any further packages
# named as arguments. clang and its fuzzer runtime build the fuzz targets (scripts/fuzz.sh).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config xz-utils
  libsdl2-dev libimgui-dev zlib1g-dev libminizip-dev libmpg123-dev liblzma-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  binutils-m68k-linux-gnu z80asm binutils-sh-elf
  python3 z80dasm xvfb xauth xdotool x11-apps lame
  clang libclang-rt-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
