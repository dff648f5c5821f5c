#!/usr/bin/env bash
# Installs every Debian package Racer needs to build, test and play.
# Safe to run again: apt skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format clang-tidy
  libsdl2-dev libgl-dev libegl-dev libgles-dev
  libfreetype-dev libfontconfig-dev fonts-noto-cjk fonts-dejavu-core
  libsqlite3-dev nlohmann-json3-dev libpng-dev libcurl4-openssl-dev libjpeg62-turbo-dev libstb-dev
  libbullet-dev libnoise-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
