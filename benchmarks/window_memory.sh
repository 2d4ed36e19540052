#!/bin/bash
# The memory and the threads of intro playing in a window on a virtual X
# display (where OpenGL, if it were loaded, would be drawn by the processor):
# the resident set and the thread count five seconds into the show.
#
#   benchmarks/window_memory.sh BUILD_DIR
#
# BUILD_DIR holds intro and kuva1.pcx. Prints one line.
set -eu
build=$(cd "$1" && pwd)
work=$(mktemp -d)
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
(cd "$build" && DISPLAY=:$(cat "$work/display") exec ./intro --window --clock 12:00:00 >/dev/null 2>&1) &
pid=$!
sleep 5
rss=$(sed -n 's/^VmRSS:[[:space:]]*//p' "/proc/$pid/status")
threads=$(sed -n 's/^Threads:[[:space:]]*//p' "/proc/$pid/status")
opengl=$(grep -c '_dri\.so' "/proc/$pid/maps" || true)
echo "window playing: resident $rss, $threads threads, OpenGL driver mappings $opengl"
