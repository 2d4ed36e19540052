#!/bin/sh
# What the window shows around the PC's picture, on a virtual X display with
# no window manager, read back from the screen:
#
#   window_view_test.sh SCENARIO PROGRAM
#
# SCENARIO: help-at-scale-1 (F1 in the smallest window: every line of the
# keys and intro's chapters inside the window; PROGRAM is intro), full-screen
# ('f' fills the screen with the picture and F11 gives the window back,
# picture and all), last-screen
# (started in full screen: the overlay says the show has ended, the held
# text screen's cursor blinks, and the window comes back without the words);
# integer-scale (whole dots near 4:3 without --scale: a larger first
# window). PROGRAM is miniintro but where said.
set -u
scenario=$1
program=$2
name=$(basename "$program")
pictures="python3 $(dirname "$0")/pictures.py"

. "$(dirname "$0")/window_test_steps.sh"
set_up_window_test

cd "$work" || exit 1

# expect_shown X Y W H [sharp] [above RIGHT BOTTOM]: the window shows an F12
# screenshot of the picture over that box of the screen, nothing over it but
# the overlay in the corner given once the names the window says for a while
# have gone, each pixel the dot it falls on or scaled sharp.
expect_shown() {
  shoot
  settle
  $pictures grab shown.grab
  $pictures shows "$shot" shown.grab "$@" || fail "the screen at $* does not show $shot alone"
}

case $scenario in
  help-at-scale-1)
    # Paused on the first card; the keys shown, then hidden.
    start --scale 1
    pause_show "$name"
    press F1
    settle
    $pictures grab help.grab
    press F1
    settle
    $pictures grab plain.grab
    expect_geometry "480 392 320 240" "320x240 in the middle"
    set -- $($pictures changed help.grab plain.grab)
    [ "$1" != none ] || fail "F1 showed nothing"
    # Cut off, its text would run to the window's edge; whole, it keeps 8
    # pixels from it. Its lines are 16 pixels each, and there are more than
    # ten.
    [ "$1" -ge 480 ] && [ "$2" -ge 392 ] && [ $(($1 + $3)) -le 792 ] && [ $(($2 + $4)) -le 624 ] ||
      fail "the keys at $* do not lie inside the window at 480,392 320x240"
    [ "$4" -gt 160 ] || fail "the keys at $* are fewer than ten lines"
    ;;
  full-screen)
    # Paused: the screen shows the picture alone but for the paused line.
    # 'f' goes to full screen as F11 does, and F11 comes back.
    start --no-flash-notice
    pause_show "$name"
    press f
    expect_geometry "0 0 1280 1024" "in full screen"
    # 4:3 in the middle of 1280x1024.
    corner=$(overlay_corner)
    expect_shown 0 32 1280 960 sharp $corner
    press F11
    expect_geometry "160 152 960 720" "after full screen"
    corner=$(overlay_corner)
    expect_shown 160 152 960 720 sharp $corner
    ;;
  integer-scale)
    # Whole dots near 4:3 on this 1280x1024 screen: a window of 4x5 pixels
    # a dot, 1280x1000, in the middle.
    start --integer-scale --from pattern
    pause_show "$name"
    expect_geometry "0 12 1280 1000" "the window for whole dots, 1280x1000 in the middle"
    corner=$(overlay_corner)
    expect_shown 0 12 1280 1000 $corner
    ;;
  last-screen)
    # The greetings to the end, a cleared text screen with its cursor.
    start --fullscreen --from greetings
    wait_until "the show did not end" screen_says "ended, press a key"
    settle
    $pictures grab ended.grab
    expect_geometry "0 0 1280 1024" "in full screen"
    $pictures lit ended.grab 0 992 1280 32 || fail "nothing in full screen says that the show has ended"
    # The PC's cursor blinks about four times a second: looked at again and
    # again, the screen changes, where the cursor is.
    $pictures grab look-0.grab
    changed_since_look() {
      $pictures grab look-1.grab
      blinked=$($pictures changed look-0.grab look-1.grab)
      [ "$blinked" != none ]
    }
    wait_until "the held screen's cursor does not blink" changed_since_look
    set -- $blinked
    [ "$2" -ge 32 ] && [ $(($2 + $4)) -le 992 ] && [ "$4" -le 38 ] || fail "what blinked is no cursor: $blinked"
    press F11
    expect_geometry "160 152 960 720" "after full screen"
    wait_until "the words stayed out of full screen" eval '! screen_says "ended, press a key"'
    $pictures grab window.grab
    $pictures lit window.grab 0 0 1280 152 && fail "the window left full screen's words on the screen"
    close_last_screen $program_pid 0
    ;;
  *) fail "unknown scenario" ;;
esac
kill "$program_pid" 2>/dev/null
echo "$scenario: as it should be"
