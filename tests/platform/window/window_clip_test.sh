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

"$program" --window --clock 12:00:00 >out.txt 2>err.txt &
program_pid=$!
wait_for_window "^$name\$"
sleep 1
xdotool mousemove 640 512 key ctrl+r
for _ in $(seq 50); do grep -q "recording to $name-0001.mkv" out.txt && break; sleep 0.1; done
grep -q "recording to $name-0001.mkv" out.txt || fail "Ctrl+R did not start a recording"
sleep 1
xdotool key space
sleep 1
xdotool key space
sleep 1
xdotool key ctrl+r
for _ in $(seq 50); do grep -q "recorded $name-0001.mkv" out.txt && break; sleep 0.1; done
xdotool key ctrl+r
sleep 1
xdotool key Left
for _ in $(seq 50); do grep -q "recorded $name-0002.mkv" out.txt && break; sleep 0.1; done
grep -q "recorded $name-0002.mkv: .*cut at a seek" out.txt || fail "a seek did not end the second clip"
kill -TERM $program_pid
wait $program_pid

# check_clip N: clip N holds the whole recording's frames it names.
check_clip() {
  clip=$(printf '%s-%04d.mkv' "$name" "$1")
  set -- $(sed -n "s/.*recorded $clip: frames \([0-9]*\) to \([0-9]*\).*/\1 \2/p" out.txt)
  [ $# -eq 2 ] || fail "no frames said for $clip"
  [ "$2" -gt "$1" ] || fail "$clip holds frames $1 to $2"
  frame_sums "$clip" >clip.sums
  sed -n "$(($1 + 1)),$(($2 + 1))p" whole.sums >span.sums
  cmp -s clip.sums span.sums || fail "$clip is not frames $1 to $2 of the show"
  echo "$clip: frames $1 to $2, exactly"
}
check_clip 1
check_clip 2
