#!/usr/bin/env bash
# Installs the Debian packages the suite builds, tests and benchmarks with.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-dev pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libbz2-dev liblzma-dev libzip-dev
  libpolyclipping-dev libpugixml-dev
  zip unzip 7zip python3 gerbv
  pcb-rnd-core pcb-rnd-io-alien pcb-rnd-export
  libwebkit2gtk-4.1-dev xvfb xauth imagemagick
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
