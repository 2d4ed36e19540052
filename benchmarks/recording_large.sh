#!/bin/bash
# Large recordings: the whole of intro as a 3840x2880 .mp4 against the
# show's own length, and the peak memory of each format at the largest size
# it takes (two seconds of the show from 0:20), as /usr/bin/time counts it.
#
#   benchmarks/recording_large.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build"

# "wall processor peak-memory" of a command.
measure() {
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt" || { cat "$work/err.txt"; exit 1; }
  awk '{ printf "%.2f s wall, %.2f s processor, %.2f GB peak", $1, $2 + $3, $4 / 1048576 * 1.073741824 }' \
    "$work/time.txt"
}

echo "nproc $(nproc)"
line=$(measure ./intro --headless --record "$work/k.mp4" --size 3840x2880 --hold 0)
wall=${line%% s wall*}
show_s=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/k.mp4")
echo "intro .mp4 3840x2880: $line, $(awk -v s="$show_s" -v w="$wall" 'BEGIN { printf "%.2f", s / w }') x real time"
for size_case in "mp4 7680x4320" "mkv 3840x2880" "gif 7680x4320" "png 7680x7680" "webm 5120x3840" "webp 3840x2880"; do
  read -r format size <<<"$size_case"
  target=$work/big.$format
  [ "$format" = png ] && target=$work/frames/
  echo "$format $size, 0:20 to 0:22: $(measure ./intro --headless --record "$target" --size "$size" --from 20 --to 22)"
  rm -rf "$target"
done
