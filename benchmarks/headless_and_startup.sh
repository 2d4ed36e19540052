#!/bin/bash
# The whole of intro played headless, with and without a trace, and the
# start-up: wall time (the best of RUNS), processor time and peak memory of
# each, and whether the video encoding libraries and SDL2 were loaded.
#
#   benchmarks/headless_and_startup.sh BUILD_DIR [RUNS]
#
# BUILD_DIR holds intro and kuva1.pcx. RUNS defaults to 10.
set -eu
build=$(cd "$1" && pwd)
runs=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build"

# Best wall time, the processor time and peak memory of that run, and whether
# the dynamic loader opened the encoding libraries and SDL2.
measure() {
  local best="" line TIMEFORMAT="%3R %3U %3S"
  for _ in $(seq "$runs"); do
    line=$({ time "$@" >/dev/null 2>&1; } 2>&1)
    if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then best=$line; fi
  done
  /usr/bin/time -f "%M" -o "$work/memory.txt" "$@" >/dev/null 2>&1
  LD_DEBUG=files "$@" >/dev/null 2>"$work/loader.txt" || true
  local encoder=no sdl=no
  grep -q 'file=libavcodec' "$work/loader.txt" && encoder=yes
  grep -q 'file=libSDL2' "$work/loader.txt" && sdl=yes
  echo "$best $(cat "$work/memory.txt")" | awk -v enc="$encoder" -v sdl="$sdl" \
    '{ printf "%8.3f s %8.3f s %7.1f MB %8s %5s\n", $1, $2 + $3, $4 / 1024, enc, sdl }'
}

echo "intro, nproc $(nproc), best of $runs"
printf "%-28s %10s %10s %10s %8s %5s\n" run wall processor memory encoder SDL2
printf "%-28s " "--help"; measure ./intro --help
printf "%-28s " "--headless"; measure ./intro --headless
printf "%-28s " "--headless --trace FILE"; measure ./intro --headless --trace "$work/show.trace"
