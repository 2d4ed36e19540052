#!/bin/sh
# Makes the pictures of the x-ray view in docs/ from headless runs of the
# programs, each the first frame of a one-frame x-ray recording:
#
#   tools/xray-pictures.sh BUILD_DIR
#
# The pictures are the same bytes on every run.
set -eu
build=$1
docs=$(dirname "$0")/../docs
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# picture PROGRAM FROM TO SIZE NAME: the frame shown at FROM (TO a frame or
# so later), as the view at SIZE, becomes docs/NAME.png.
picture() {
  "$build/$1" --headless --dir "$build" --xray --record "$scratch/$5/" --from "$2" --to "$3" --hold 0 \
    --size "$4"
  mv "$scratch/$5/frame-000000.png" "$docs/$5.png.new"
  mv "$docs/$5.png.new" "$docs/$5.png"
}

picture intro 20 20.01 960x720 xray-swirl-960x720
picture intro 10.95 10.96 1280x720 xray-fade-1280x720
picture miniintro 3.45 3.46 390x844 xray-noise-390x844
