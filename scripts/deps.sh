#!/usr/bin/env bash
# The Debian packages Velmora needs to build, test and run; shared by run.sh and test.sh.
# Installs only what is missing (apt-get needs root or sudo). SDL's X11 message box
# draws its text with core X fonts, which an X server without xfonts-base lacks.
set -euo pipefail

VELMORA_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg62-turbo-dev
  libsdl2-dev libx11-dev libgl-dev libegl-dev libegl1-mesa libgl1-mesa-dri
  libpugixml-dev libexpat1-dev libgif-dev libstb-dev
  libvorbis-dev libfreetype-dev fonts-dejavu-core
  libpython3.11-dev
  xvfb libxtst6 xfonts-base
)

missing=()
for p in "${VELMORA_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
