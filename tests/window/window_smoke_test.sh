#!/bin/sh
# Plays a program in a real window on a virtual X display to its end, then
# presses a key, as a person would, to leave the last screen.
#
#   window_smoke_test.sh PROGRAM EXPECTED_EXIT_CODE [PROGRAM OPTIONS...]
set -u
program=$1
expected=$2
shift 2

work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/virtual_display.sh"
start_virtual_display "$work"

"$program" --window --trace "$work/trace.txt" "$@" &
program_pid=$!

# Wait for the show to end (its exit line), within ten minutes.
for _ in $(seq 6000); do
  grep -q '^exit ' "$work/trace.txt" 2>/dev/null && break
  kill -0 $program_pid 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '^exit ' "$work/trace.txt" 2>/dev/null; then
  echo "the show did not reach its end"
  kill $program_pid 2>/dev/null
  exit 1
fi

# The window keeps its last screen until a key is pressed.
sleep 0.5
if ! kill -0 $program_pid 2>/dev/null; then
  echo "the window closed before a key was pressed"
  exit 1
fi
# Press until it goes: a key sent before the window has the pointer is lost.
for _ in $(seq 20); do
  xdotool mousemove 640 512 key space
  sleep 0.5
  kill -0 $program_pid 2>/dev/null || break
done
if kill -0 $program_pid 2>/dev/null; then
  echo "the last screen did not close on a key"
  kill $program_pid
fi
wait $program_pid
status=$?
if [ "$status" -ne "$expected" ]; then
  echo "exit code $status, expected $expected"
  exit 1
fi
echo "window run ended with exit code $status"
