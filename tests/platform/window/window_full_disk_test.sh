#!/bin/sh
# Recordings into a disk that fills up, in a window on a virtual X display:
# the files the program may write are capped in size (as a full disk caps
# them), and the failure is said on the screen at once, its file removed,
# while the show plays on; the exit code says it at the end.
#
#   window_full_disk_test.sh PROGRAM
#
# --record: the overlay says why from the failed write on, no partial file
# stays, and the run ends with 74. Ctrl+R: the clip is said not recorded
# without a second Ctrl+R, and the next Ctrl+R starts a new one.
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
name=$(basename "$program")

. "$(dirname "$0")/window_test_steps.sh"
set_up_window_test
cd "$work" || exit 1

# capped ARGS...: the program in a window, its files capped at about a
# megabyte and a half; a write past it fails (rather than the signal ending
# the program) as on a full disk.
capped() {
  (
    trap '' XFSZ
    ulimit -f 3000
    exec env VGA_PRESENT_LOG="$work/presented.txt" "$program" --window --clock 12:00:00 "$@" >out.txt 2>err.txt
  ) &
  program_pid=$!
  wait_for_window "^$name"
  xdotool mousemove 640 512
  wait_until "the window drew no picture" presented_more_than 0
}
no_partial_file() { [ -z "$(find . -name '*partial*')" ]; }
ended() { ! kill -0 "$program_pid" 2>/dev/null; }

capped --record full.mkv
wait_until "the failed recording was not said on the screen" screen_says "cannot write 'full.mkv'"
wait_until "the failed recording's file stayed" no_partial_file
[ -e full.mkv ] && fail "a failed recording left full.mkv"
kill -0 "$program_pid" 2>/dev/null || fail "the show stopped with the recording"
kill -TERM "$program_pid"
wait_until "the program kept running after SIGTERM" ended
wait "$program_pid"
status=$?
[ "$status" -eq 74 ] || fail "exit code $status after a failed recording, expected 74"
grep -q "cannot write 'full.mkv'" err.txt || fail "the failure was not said on standard error at the end"
echo "--record into a full disk: said at once, nothing left, exit code 74"

rm -f presented.txt
capped
xdotool key ctrl+r
wait_until "Ctrl+R did not start a recording" grep -q "recording to $name-0001.mkv" out.txt
wait_until "the failed clip was not said before a second Ctrl+R" grep -q "$name-0001.mkv not recorded" err.txt
wait_until "the failed clip was not said on the screen" screen_says "$name-0001.mkv not recorded"
no_partial_file || fail "the failed clip's file stayed"
kill -TERM "$program_pid"
wait_until "the program kept running after SIGTERM" ended
wait "$program_pid"
status=$?
[ "$status" -eq 74 ] || fail "exit code $status after a failed clip, expected 74"
echo "Ctrl+R into a full disk: said at once, nothing left, exit code 74"
