#!/bin/sh
# Plays intro in a real window on a virtual X display, presses Esc once the
# starfield scene has begun, as a person would, and expects the show to stop
# there with exit code 1 and graphics mode kept; then a key leaves the last
# screen.
#
#   intro_esc_window_test.sh PROGRAM PICTURE
set -u
program=$1
picture=$2

. "$(dirname "$0")/window_test_steps.sh"
set_up_window_test
cp "$picture" "$work/kuva1.pcx"

(cd "$work" && exec "$program" --window --trace "$work/trace.txt") &
program_pid=$!

# Until the program ends, the trace is written under a partial name beside
# trace.txt. It is written in large blocks, so it tells late that the third
# switch to graphics mode, the starfield's, has come; the scene lasts long
# enough.
trace() { cat "$work"/trace.partial-*.txt "$work/trace.txt" 2>/dev/null; }
graphics_switches() { trace | grep -c '^mode 13'; }
for _ in $(seq 3000); do
  [ "$(graphics_switches)" -ge 3 ] && break
  kill -0 $program_pid 2>/dev/null || break
  sleep 0.1
done
if [ "$(graphics_switches)" -lt 3 ]; then
  echo "the starfield scene did not begin"
  kill $program_pid 2>/dev/null
  exit 1
fi

# The scene reads the key once a frame, but not while its line, drop or
# smoulder runs: press Esc in short strokes, each shorter than the keyboard's
# repeat delay, until the show ends.
for _ in $(seq 60); do
  xdotool mousemove 640 512 keydown Escape
  sleep 0.3
  xdotool keyup Escape
  trace | grep -q '^exit ' && break
  sleep 0.7
done
if ! trace | grep -q '^exit 1 '; then
  echo "Esc did not end the show: $(trace | tail -n 1)"
  kill $program_pid 2>/dev/null
  exit 1
fi
if [ "$(trace | grep '^mode ' | tail -n 1 | cut -d' ' -f2)" != 13 ]; then
  echo "the starfield left graphics mode on Esc"
  kill $program_pid 2>/dev/null
  exit 1
fi

close_last_screen $program_pid 1
[ -f "$work/trace.txt" ] || { echo "the trace was not put in place when the program ended"; exit 1; }
echo "Esc in the starfield ended the window run with exit code 1"
