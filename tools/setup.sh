#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Wallfall need.
# Idempotent: packages already installed are skipped, so a second run does nothing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  libbullet-dev libsdl2-dev libepoxy-dev libimgui-dev libfreetype-dev libstb-dev
  libopenal-dev libsqlite3-dev libasio-dev libcurl4-openssl-dev
  zlib1g-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth libgl1-mesa-dri libegl1 libegl-mesa0
  fonts-dejavu-core fonts-wqy-microhei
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

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
