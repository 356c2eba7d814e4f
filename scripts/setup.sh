#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, if anything is missing.
set -euo pipefail

packages=(cmake g++ make ninja-build pkg-config python3
          libgtest-dev libgmock-dev libbenchmark-dev
          nlohmann-json3-dev libglm-dev libbullet-dev
          libsdl2-dev libepoxy-dev libstb-dev fonts-wqy-microhei
          libgl1-mesa-dri xvfb xauth
          dpkg-dev desktop-file-utils appstream
          clang libclang-rt-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
