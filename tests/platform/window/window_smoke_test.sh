#!/bin/sh
# Plays a program in a real window on a virtual X display to its end, then
# presses a key, as a person would, to leave the last screen.
#
#   window_smoke_test.sh PROGRAM EXPECTED_EXIT_CODE [PROGRAM OPTIONS...]
set -u
program=$1
expected=$2
shift 2

. "$(dirname "$0")/window_test_steps.sh"
set_up_window_test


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

close_last_screen $program_pid "$expected"
echo "window run ended with exit code $expected"
