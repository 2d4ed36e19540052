#!/bin/sh
# The mouse and the window's own keys, in a real window on a virtual X
# display with no window manager, miniintro paused on its first card:
#
#   window_mouse_test.sh SCENARIO PROGRAM CAPTURE_FRAMES
#
# SCENARIO: timeline (the bar shows when the mouse moves, along the
# picture's bottom, with the time under the pointer above it, and goes after
# two seconds of stillness; a click, a drag and the wheel land where they
# point, the picture following the drag while the button is held: each
# landing the very frame of a headless run); double-click (toggles full
# screen, and back); s (saves screenshots as F12 does, the names said on the
# screen); flash-notice (the warning before the noise burst stands over the
# picture, and --no-flash-notice leaves the picture alone).
set -u
scenario=$1
program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
capture=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
program_pid=
name=$(basename "$program")
pictures="python3 $(cd "$(dirname "$0")" && pwd)/pictures.py"

. "$(dirname "$0")/window_test_steps.sh"
set_up_window_test

cd "$work" || exit 1

mkdir none && "$capture" "$name" 1000000,0 none >map.txt || fail "capture_frames failed"
frames=$(sed -n 's/^exit 0 frames //p' map.txt)
[ -n "$frames" ] || fail "no length: $(cat map.txt)"

# The window is 960x720 in the middle of the 1280x1024 screen, the picture
# filling it; the bar lies along its bottom.
left=160
top=152
bar_y=$((top + 715))
# frame_at X: the frame under column X of the window.
frame_at() { echo $(($1 * frames / 960)); }

# expect_frame FRAME WHAT: the window shows frame FRAME of a headless run,
# once a seek has landed there (the player plays to it unseen).
expect_frame() {
  stride=$1
  [ "$stride" -gt 0 ] || stride=1
  mkdir -p "ref-$1" && "$capture" "$name" "$stride,$(($1 + 1))" "ref-$1" >/dev/null || fail "capture_frames failed"
  wait_until "$2: the window did not come to frame $1" on_screen "$1"
  shoot
  shot_of "$1"
  $pictures same "$shot" "ref-$1/frame-$1.ppm" || fail "$2: $shot is not frame $1"
  echo "$2: frame $1"
}
# The screen once the timeline and the window's messages have gone.
still_grab() {
  settle
  $pictures grab "$1"
}
# move X Y: the pointer moved there; returns once the window has drawn it.
move() {
  before=$(presentations)
  xdotool mousemove "$1" "$2"
  wait_until "nothing was drawn after the pointer moved to $1,$2" presented_more_than "$before"
}

case $scenario in
  timeline)
    start
    pause_show "$name"
    still_grab still.grab
    # Moving the mouse over the picture shows the bar, along the bottom alone.
    move 640 500
    $pictures grab bar.grab
    set -- $($pictures changed still.grab bar.grab)
    [ "$1" != none ] || fail "moving the mouse showed no timeline"
    [ "$1" -ge $left ] && [ "$2" -ge $((top + 690)) ] && [ $(($1 + $3)) -le $((left + 960)) ] &&
      [ $(($2 + $4)) -le $((top + 720)) ] || fail "the timeline at $* is not along the picture's bottom"
    # Its chapters' three beginnings (the first is the start) are ticks to
    # be seen at a glance: 4 pixels wide, twice the bar's 8 pixels tall.
    set -- $($pictures marks bar.grab $left $((top + 690)) 960 30 255 190 0)
    [ "$1" -eq 3 ] && [ "$2" -ge 4 ] && [ "$3" -ge 16 ] ||
      fail "the chapters' ticks are $1, the narrowest $2 pixels wide, the tallest $3 high"
    # Over the bar, the time and chapter under the pointer stand above it.
    move $((left + 480)) $bar_y
    $pictures grab hover.grab
    set -- $($pictures changed still.grab hover.grab)
    [ "$2" -lt $((top + 690)) ] && [ "$2" -gt $((top + 600)) ] ||
      fail "no time above the bar under the pointer: the change is at $*"
    # Still for two seconds: gone.
    still_grab gone.grab
    [ "$($pictures changed still.grab gone.grab)" = none ] || fail "the timeline stayed with the mouse still"

    xdotool click 1
    expect_frame "$(frame_at 480)" "a click halfway"
    xdotool mousemove $((left + 240)) $bar_y mousedown 1
    for x in 300 360 420 480 540 600; do move $((left + x)) $bar_y; done
    expect_frame "$(frame_at 600)" "dragged, the button held"
    move $((left + 720)) $bar_y
    xdotool mouseup 1
    expect_frame "$(frame_at 720)" "dragged and let go"
    # The wheel: 5 s a notch, down back and up forward.
    xdotool click 5
    expect_frame $(($(frame_at 720) - 350)) "a notch of the wheel down"
    xdotool click 4
    expect_frame "$(frame_at 720)" "a notch up"
    ;;
  double-click)
    start
    xdotool mousemove 640 400 click --repeat 2 --delay 100 1
    expect_geometry "0 0 1280 1024" "after a double click, the full screen"
    xdotool mousemove 640 400 click --repeat 2 --delay 100 1
    expect_geometry "160 152 960 720" "after a second double click"
    ;;
  s)
    start
    pause_show "$name"
    still_grab before.grab
    shoot s
    shot_of "$(last_presented | cut -d' ' -f2)"
    for f in "$shot" "$aspect_shot"; do
      [ "$(head -c 8 "$f" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$f is not a PNG"
    done
    wait_until "the saved names did not show" screen_says "saved $shot"
    $pictures grab said.grab
    [ "$($pictures changed before.grab said.grab)" != none ] || fail "the saved names did not show"
    still_grab after.grab
    [ "$($pictures changed before.grab after.grab)" = none ] || fail "the saved names stayed"
    ;;
  flash-notice)
    # Paused on the show's second frame, the first of the warning's (Home,
    # then a frame on): the window shows the picture alone, but for the
    # paused line in the keys' corner and the warning.
    for notice in shown hidden; do
      option=
      [ $notice = hidden ] && option=--no-flash-notice
      start $option
      pause_show "$name"
      press Home
      wait_until "Home did not go to the start" on_screen 0
      press period
      wait_until "'.' did not step to the second frame" on_screen 1
      corner=$(overlay_corner)
      shoot
      still_grab window.grab
      if $pictures shows "$shot" window.grab $left $top 960 720 sharp $corner; then
        [ $notice = hidden ] || fail "no warning before the flashing"
      else
        [ $notice = shown ] || fail "the picture is not alone with --no-flash-notice"
      fi
      kill "$program_pid"
      wait "$program_pid"
      rm -f "$work/presented.txt"
    done
    ;;
  *) fail "unknown scenario" ;;
esac
kill "$program_pid" 2>/dev/null
echo "$scenario: as it should be"
