#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent and quiet: it does nothing and prints nothing when all is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  liblua5.1-0-dev libtbb-dev libboost-dev libenet-dev libbz2-dev libphysfs-dev
  libsdl2-dev libsdl2-mixer-dev libgl-dev libsqlite3-dev
  # the lobby server's PostgreSQL back end (and the server its tests start) and its password hashing
  libpq-dev postgresql libsodium-dev
  # lame encodes the sample world's music in tools/gen_sample_audio.py
  lame
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri libglx-mesa0
  clang-format git
  # clang and its libFuzzer runtime, for tools/fuzz.sh
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
