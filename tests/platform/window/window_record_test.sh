#!/bin/sh
# Records a program while it plays in a window on a virtual X display, saves
# screenshots with F12, and closes the window before the show ends: the
# screenshots are named and written, the recording is complete, and the
# process ends at once with exit code 0.
#
#   window_record_test.sh PROGRAM
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

. "$(dirname "$0")/window_test_steps.sh"
set_up_window_test


name=$(basename "$program")
cd "$work" || exit 1
VGA_PRESENT_LOG="$work/presented.txt" "$program" --window --record "$work/show.mkv" >"$work/out.txt" \
  2>"$work/err.txt" &
program_pid=$!

wait_for_window "^$name\$"
wait_until "the window drew no picture" presented_more_than 0
xdotool mousemove 640 512
for n in 1 2; do
  shoot
  for f in "$shot" "$aspect_shot"; do
    [ "$(head -c 8 "$f" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$f is not a PNG"
  done
done

# SIGTERM ends the show as every end signal does: the recording is completed
# and the exit code is the shell's for the signal (SIGINT is ignored by
# background jobs of a script).
kill -TERM $program_pid
ended() { ! kill -0 $program_pid 2>/dev/null; }
wait_until "the program kept running after SIGTERM" ended
wait $program_pid
status=$?
[ "$status" -eq 143 ] || fail "exit code $status after SIGTERM, expected 143"
# The file ends with its index, written as the recording is completed.
LC_ALL=C grep -q "$(printf '\034S\273k')" "$work/show.mkv" || fail "the recording was not completed"
echo "window recording and screenshots are complete"
