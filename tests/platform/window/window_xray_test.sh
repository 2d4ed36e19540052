#!/bin/sh
# The x-ray view in the window, on a virtual X display, read back from the
# screen: paused, `I` covers the window with the view and keeps it, and
# again takes it away; `i` shows it for a few seconds; an F12 screenshot
# taken with the view shown is the PC's picture alone.
#
#   window_xray_test.sh PROGRAM
set -u
program=$1
name=$(basename "$program")
pictures="python3 $(dirname "$0")/pictures.py"

. "$(dirname "$0")/window_test_steps.sh"
set_up_window_test

cd "$work" || exit 1

start --no-flash-notice --from pattern
pause_show "$name"
settle
$pictures grab plain.grab
shoot
plain_shot=$shot

press I
settle
$pictures grab kept.grab
set -- $($pictures changed plain.grab kept.grab)
[ "$1" != none ] || fail "I showed nothing"
# The window is 960x720: the view is laid out over all of it.
[ "$3" -ge 900 ] && [ "$4" -ge 600 ] || fail "the view covers only $* of the window"
shoot
cmp -s "$plain_shot" "$shot" || fail "the screenshot taken with the view shown is not the picture alone"

press I
settle
$pictures grab again.grab
[ "$($pictures changed plain.grab again.grab)" = none ] || fail "I again left the view on the screen"

press i
$pictures grab moment.grab
[ "$($pictures changed plain.grab moment.grab)" != none ] || fail "i showed nothing"
gone() {
  $pictures grab later.grab
  [ "$($pictures changed plain.grab later.grab)" = none ]
}
wait_until "the view i showed did not go" gone

kill "$program_pid" 2>/dev/null
echo "the x-ray view: as it should be"
