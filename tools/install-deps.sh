#!/bin/sh
# Installs the Debian packages that the build, the tests and the programs need,
# skipping those already present. Runs apt-get as root, or through sudo.
set -eu

packages="
  cmake ninja-build g++ pkg-config clang
  zlib1g-dev libpng-dev libsdl2-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  console-setup-linux
  xvfb xauth xdotool tmux
  emscripten chromium nodejs
"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $missing
