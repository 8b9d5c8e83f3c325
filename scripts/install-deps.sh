#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the content generators need, and the npm
# package of the glTF validator (into tools/gltf-validate/node_modules).
# Idempotent: packages already installed are skipped, and apt is not touched when nothing is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  clang libclang-rt-14-dev
  libsdl2-dev libx11-dev libxcb1-dev libglew-dev libglu1-mesa-dev libglm-dev libfmt-dev zlib1g-dev libstb-dev libgtk-3-dev
  libftgl-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick ffmpeg python3-xlib
  libasound2-dev libmpg123-dev libvorbis-dev libogg-dev libkissfft-dev lame vorbis-tools python3-numpy hyperfine python3-mido
  libtinyxml-dev xfonts-base python3-pil fonts-ferrite-core fonts-liberation2 fonts-quicksand fonts-open-sans fonts-bebas-neue fonts-dseg nodejs
  libtinygltf-dev nlohmann-json3-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's nodejs leaves npm to a package of its own; other Node.js builds bring it along.
if ! command -v npm >/dev/null; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends npm
fi

# The Khronos glTF validator that checks the generated models, pinned by its lock file.
validator="$(cd "$(dirname "$0")/.." && pwd)/tools/gltf-validate"
if [ ! -f "$validator/node_modules/.package-lock.json" ] || [ "$validator/package-lock.json" -nt "$validator/node_modules/.package-lock.json" ]; then
  (cd "$validator" && npm ci --no-audit --no-fund --loglevel=error)
fi
