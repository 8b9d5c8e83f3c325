#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the content generators need.
# Idempotent: packages already installed are skipped, and apt is not touched when nothing is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  clang libclang-rt-14-dev
  libsdl2-dev libglew-dev libglu1-mesa-dev libglm-dev libfmt-dev zlib1g-dev libstb-dev libgtk-3-dev
  libftgl-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick ffmpeg python3-xlib
  libasound2-dev libmpg123-dev libvorbis-dev libkissfft-dev lame vorbis-tools python3-numpy hyperfine python3-mido
  libtinyxml-dev xfonts-base python3-pil
  libtinygltf-dev nlohmann-json3-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
