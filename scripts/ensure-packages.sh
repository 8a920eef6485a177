#!/usr/bin/env bash
# Installs, with apt-get, the Debian 12 packages the build, the tests and the host application need, when missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core
  libboost-dev libbenchmark-dev
  libopenbabel-dev openbabel zlib1g-dev
  rdkit-data librdkit-dev libcairo2-dev
  clang libclang-rt-14-dev
  binutils dpkg-dev file ccache
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
