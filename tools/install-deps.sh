#!/bin/sh
# Installs the Debian packages that building and playing the programs need,
# skipping those already present; with --tests, also those the tests and the
# benchmarks need. Runs apt-get as root, or through sudo.
#
#   tools/install-deps.sh [--tests]
set -eu

# Compilers and libraries of the programs, the console font whose glyphs
# the text screen is built from, rsvg-convert, which draws the icon's PNGs,
# and what the Debian package is made with (dpkg-shlibdeps and
# dpkg-buildflags from dpkg-dev; file, with which cpack finds the programs to
# hand dpkg-shlibdeps).
packages="
  cmake ninja-build g++ pkg-config
  zlib1g-dev libisal-dev libpng-dev libsdl2-dev libboost-context-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libwebp-dev
  console-setup-linux librsvg2-bin
  dpkg-dev file
"
# GoogleTest and Google Benchmark; FFmpeg's and libwebp's tools for the
# recordings' comparisons; clang for the picture decoder's fuzzer and
# CI's second compiler; a virtual X display and its tools for the window
# tests; tmux for the terminal tests; emscripten, Chromium, Firefox and Node
# for the web page and its tests; the Debian package's checkers (lintian, the desktop
# entry and software centre validators, man and bash-completion) for the
# package test.
test_packages="
  libgtest-dev libgmock-dev libbenchmark-dev ffmpeg webp
  clang
  xvfb xauth xdotool x11-utils tmux
  emscripten chromium firefox-esr nodejs
  lintian desktop-file-utils appstream man-db bash-completion
"

case "${1-}" in
  "") ;;
  --tests) packages="$packages $test_packages" ;;
  *)
    echo "usage: $0 [--tests]" >&2
    exit 2
    ;;
esac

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
