#!/bin/sh
# The window tells the desktop the program's desktop id, the name of its
# desktop entry, as its class, so that the desktop shows the entry's name and
# icon for it.
#
#   window_desktop_id_test.sh PROGRAM DESKTOP_ID
set -u
program=$1
desktop_id=$2
name=$(basename "$program")

. "$(dirname "$0")/window_test_steps.sh"
set_up_window_test
cd "$work" || exit 1

"$program" --window --loop >out.txt 2>err.txt &
program_pid=$!
wait_for_window "^$name"
window=$(xdotool search --name "^$name" 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no window named $name opened"
class=$(xprop -id "$window" WM_CLASS)
[ "$class" = "WM_CLASS(STRING) = \"$desktop_id\", \"$desktop_id\"" ] || fail "the window's class: $class"
kill $program_pid
wait $program_pid 2>/dev/null
echo "the window's class is its desktop id, $desktop_id"
