#!/bin/sh
# Ctrl+R in a window on a virtual X display records what plays: each clip
# holds exactly the frames a headless recording of the whole show has over
# the frames the window says it recorded. A pause in the middle leaves
# nothing in the clip; a seek ends it there.
#
#   window_clip_test.sh PROGRAM
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
name=$(basename "$program")
program_pid=

. "$(dirname "$0")/window_test_steps.sh"
set_up_window_test

cd "$work" || exit 1

# The whole show headless, each frame once, at the window's recording size.
"$program" --headless --record whole.mkv --hold 0 >/dev/null 2>&1 || fail "the headless recording failed"
# frame_sums FILE: the decoded frames' checksums, one a line.
frame_sums() { ffmpeg -loglevel error -i "$1" -f framemd5 - | grep -v '^#' | cut -d, -f6; }
frame_sums whole.mkv >whole.sums

start
# plays_on FRAMES: returns once the show has played FRAMES frames on.
plays_on() {
  from=$(last_presented | cut -d' ' -f2)
  wait_until "the show did not play on" screen_past $((from + $1))
}
xdotool key ctrl+r
wait_until "Ctrl+R did not start a recording" grep -q "recording to $name-0001.mkv" out.txt
wait_until "no sign says that the window records" screen_marked recording
plays_on 70
pause_show "$name"
press space
plays_on 70
xdotool key ctrl+r
wait_until "Ctrl+R did not end the first clip" grep -q "recorded $name-0001.mkv" out.txt
wait_until "the recording's sign stayed after it" eval '! screen_marked recording'
xdotool key ctrl+r
wait_until "Ctrl+R did not start a second recording" grep -q "recording to $name-0002.mkv" out.txt
plays_on 70
xdotool key Left
wait_until "a seek did not end the second clip" grep -q "recorded $name-0002.mkv: .*cut at a seek" out.txt
kill -TERM $program_pid
wait $program_pid

# With --loop, the loop's start again ends the clip, saying so.
mv out.txt first-run.txt
rm -f presented.txt
start --loop --from 7 --to 8
xdotool key ctrl+r
wait_until "Ctrl+R did not start a recording with --loop" grep -q "recording to $name-0003.mkv" out.txt
wait_until "the loop's start again did not end the clip, saying so" \
  grep -q "recorded $name-0003.mkv: .*, cut where the loop begins again;" out.txt
kill -TERM $program_pid
wait $program_pid
cat first-run.txt out.txt >said.txt

# check_clip N: clip N holds the whole recording's frames it names.
check_clip() {
  clip=$(printf '%s-%04d.mkv' "$name" "$1")
  set -- $(sed -n "s/.*recorded $clip: frames \([0-9]*\) to \([0-9]*\).*/\1 \2/p" said.txt)
  [ $# -eq 2 ] || fail "no frames said for $clip"
  # They are a headless run's with the window's clock, which it names.
  grep -q "recorded $clip: .*; the frames of --headless --clock 12:00:00\$" said.txt ||
    fail "$clip's message does not name the clock: $(grep "recorded $clip" said.txt)"
  [ "$2" -gt "$1" ] || fail "$clip holds frames $1 to $2"
  frame_sums "$clip" >clip.sums
  sed -n "$(($1 + 1)),$(($2 + 1))p" whole.sums >span.sums
  cmp -s clip.sums span.sums || fail "$clip is not frames $1 to $2 of the show"
  echo "$clip: frames $1 to $2, exactly"
}
check_clip 1
check_clip 2
check_clip 3
