#!/bin/sh
# Plays intro in a real window on a virtual X display and drives the player
# with real key presses: pause, the chapter keys, seeks both ways, a step and
# Home, and ',' a frame back. Each landing is checked by an F12 screenshot, which must be the very
# picture a headless run has at that frame (the overlay never in it), and the
# overlay is seen on the screen itself.
#
#   player_window_test.sh PROGRAM CAPTURE_FRAMES PICTURE
set -u
program=$1
capture=$2
picture=$3
pictures="python3 $(dirname "$0")/pictures.py"

. "$(dirname "$0")/window_test_steps.sh"
set_up_window_test
cp "$picture" "$work/kuva1.pcx"
cd "$work" || exit 1

# Where the chapters begin, from a headless run.
mkdir none && "$capture" intro 1000000,0 none >chapters.txt || fail "capture_frames failed"
frame_of() { grep "^chapter $1 " chapters.txt | cut -d' ' -f3; }
picture_at=$(frame_of picture)
swirl_at=$(frame_of swirl)
[ -n "$picture_at" ] && [ -n "$swirl_at" ] || fail "no chapters: $(cat chapters.txt)"


# The headless start time, so that the window's frames are the headless run's.
name=intro
start

# expect_picture FRAME WHAT: once the window shows frame FRAME (a seek lands
# once the player has played to it unseen), an F12 screenshot is that frame
# of the show.
expect_picture() {
  # Every FRAME-th frame below FRAME + 1: frames 0 and FRAME.
  stride=$1
  [ "$stride" -gt 0 ] || stride=1
  mkdir -p "ref-$1" && "$capture" intro "$stride,$(($1 + 1))" "ref-$1" >/dev/null || fail "capture_frames failed"
  wait_until "$2: the window did not come to frame $1" on_screen "$1"
  shoot
  shot_of "$1"
  $pictures same "$shot" "ref-$1/frame-$1.ppm" || fail "$2: $shot is not frame $1"
  echo "$2: frame $1"
}

pause_show intro
press Next
expect_picture "$picture_at" "paused, then Page Down"
# The pause holds: after a second of the test's own, nothing has moved.
sleep 1
expect_picture "$picture_at" "still paused a second later"
press Next
expect_picture "$swirl_at" "Page Down again"
press Right
expect_picture $((swirl_at + 350)) "Right"
press Prior
expect_picture "$swirl_at" "Page Up, five seconds into the swirl: its start"
press Prior
expect_picture "$picture_at" "Page Up at the swirl's start: the chapter before"
press Left
expect_picture $((picture_at - 350)) "Left, from power-on"
press period
expect_picture $((picture_at - 349)) "a step"
press period
press comma
expect_picture $((picture_at - 349)) "a step, and a frame back"
press comma
expect_picture $((picture_at - 350)) "another frame back"
# Shift, Ctrl and Alt alone leave the show paused: Shift+Right goes a
# second on from where it stood, and stays there.
xdotool mousemove 640 512 key shift key ctrl key alt
press shift+Right
expect_picture $((picture_at - 280)) "Shift, Ctrl and Alt alone, then Shift+Right"
press shift+Left
expect_picture $((picture_at - 350)) "Shift+Left"
# A loop over three frames: paused, '.' from the frame before its end holds
# the end, and the next '.' goes to its start; a third 'l' clears it.
press l
press period
press period
press l
press comma
expect_picture $((picture_at - 349)) "in the loop, a frame back from its end"
press period
expect_picture $((picture_at - 348)) "the loop's end, held"
press period
expect_picture $((picture_at - 350)) "the loop's start after its end"
press l
# Paused, the title says so.
xdotool search --name '^intro - paused$' >/dev/null 2>&1 || fail "the title does not say paused"

# The overlay is on the screen, over the picture's top left corner, and
# nowhere in the screenshot; once the keys go, the paused line is back.
# Each look waits for the screenshot's names, which the window shows for a
# while, to go.
settle_paused
$pictures grab paused.grab
press F1
settle
$pictures grab help.grab
expect_picture $((picture_at - 350)) "with the keys shown"
press F1
settle_paused
$pictures grab plain.grab
box=$($pictures changed help.grab plain.grab)
[ "$box" != none ] || fail "the help overlay did not show"
set -- $box
# The window is 960x720 in the middle of the 1280x1024 screen.
[ "$1" -ge 160 ] && [ "$1" -lt 200 ] && [ "$2" -ge 152 ] && [ "$2" -lt 200 ] &&
  [ $(($1 + $3)) -le 1120 ] && [ $(($2 + $4)) -le 872 ] ||
  fail "the help overlay is not in the picture's top left corner: $box"
[ "$($pictures changed paused.grab plain.grab)" = none ] || fail "the paused line did not come back"
# Drawn row by row as pictures changed, the window shows the whole picture,
# scaled sharp, around the overlay.
$pictures shows "$shot" plain.grab 160 152 960 720 sharp above $(($1 + $3)) $(($2 + $4)) ||
  fail "the window does not show $shot"
echo "the overlay shows on the screen at $box"

press Home
expect_picture 0 "Home"
press space
wait_until "playing did not go on after Space" screen_past 0
pause_show intro
shoot
mkdir ref-0b && "$capture" intro 1,1 ref-0b >/dev/null
$pictures same "$shot" ref-0b/frame-0.ppm && fail "playing did not go on after Space"

# A signal ends the show at the next frame, with the shell's code for it.
kill -TERM $program_pid
wait $program_pid
status=$?
[ "$status" -eq 143 ] || fail "exit code $status after SIGTERM, expected 143"
echo "the player's keys work in the window"
