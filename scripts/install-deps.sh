#!/usr/bin/env bash
# Installs every Debian package the project needs. Does nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-connectivity-dev qt6-serialport-dev qt6-multimedia-dev qt6-svg-dev qt6-httpserver-dev qt6-websockets-dev
  libqt6sql6-sqlite libqt6svg6 libqt6opengl6-dev libgl-dev
  libplist-dev libminizip-dev zlib1g-dev libsqlite3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-dev llvm
  xvfb poppler-utils fonts-noto-cjk fonts-dejavu-core gdb acl
  cups cups-client cups-bsd
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
