#!/usr/bin/env bash
# Installs, with apt-get, every build and test dependency that is missing.
# Quiet when everything is there; safe to run again.
set -euo pipefail

packages=(
  g++ cmake ninja-build            # compiler and build
  clang libclang-rt-14-dev         # the fuzz target (libFuzzer)
  libgtest-dev libgmock-dev        # unit tests
  libbenchmark-dev                 # benchmarks
  libx11-dev libxext-dev libxrandr-dev  # the X11 screen
  xvfb                             # a private display for the screen tests
  libgif-dev                       # giflib: the independent GIF oracle and peer
  imagemagick                      # independent BMP and GIF files for tests
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
