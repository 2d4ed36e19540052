# Sourced by the window tests: the steps they share.

# set_up_window_test: a scratch folder in $work, removed when the test ends,
# and a virtual X display of the test's own.
set_up_window_test() {
  work=$(mktemp -d)
  trap 'kill ${xvfb_pid:-} 2>/dev/null; rm -rf "$work"' EXIT
  start_virtual_display "$work"
}

# fail MESSAGE: ends the test with MESSAGE (after the scenario's name, where
# the script has scenarios) and what the program printed, stopping it; and
# what the virtual display said, if it ended under the program.
fail() {
  echo "${scenario:+$scenario: }$1"
  cat "$work/out.txt" "$work/err.txt" 2>/dev/null
  if [ -n "${xvfb_pid:-}" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "the virtual display had ended:"
    cat "$work/xvfb.log"
  fi
  [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null
  exit 1
}

# start_virtual_display WORK_DIR: starts a virtual X display for this test
# alone and sets DISPLAY and xvfb_pid. The server picks a free display number
# itself and tells it, so that tests running side by side never share one.
# Returns once the server answers a client, which on a loaded machine can take
# many seconds; a server that has not answered within a minute fails the test.
start_virtual_display() {
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$1/display" >"$1/xvfb.log" 2>&1 &
  xvfb_pid=$!
  deadline=$(($(date +%s) + 60))
  until [ -s "$1/display" ] && DISPLAY=:$(cat "$1/display") xdpyinfo >/dev/null 2>&1; do
    if ! kill -0 $xvfb_pid 2>/dev/null || [ "$(date +%s)" -ge "$deadline" ]; then
      echo "the virtual X display did not answer within a minute:"
      cat "$1/xvfb.log"
      exit 1
    fi
    sleep 0.1
  done
  DISPLAY=:$(cat "$1/display")
  export DISPLAY
}

# wait_for_window PATTERN: returns once a window whose title matches
# PATTERN is open, or after ten seconds.
wait_for_window() {
  for _ in $(seq 100); do xdotool search --name "$1" >/dev/null 2>&1 && break; sleep 0.1; done
}

# wait_until WHAT COMMAND...: returns once COMMAND succeeds, tried every
# tenth of a second; after a minute fails the test, saying that WHAT did not
# come.
wait_until() {
  what=$1
  shift
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what, within a minute"
}

# The window's log of its presentations, one a line: the time, the frame
# shown, what is over it ("timeline", "message" or "-") and, after "|", the
# overlay's lines. The screen shows what its last line says.
presented() { cat "$work/presented.txt" 2>/dev/null; }
last_presented() { tail -n 1 "$work/presented.txt" 2>/dev/null; }
presentations() { presented | wc -l; }
presented_more_than() { [ "$(presentations)" -gt "$1" ]; }
# on_screen FRAME: the screen shows the show's frame FRAME.
on_screen() { [ "$(last_presented | cut -d' ' -f2)" = "$1" ]; }
# screen_past FRAME: the screen shows a frame after FRAME.
screen_past() { [ "$(last_presented | cut -d' ' -f2)" -gt "$1" ] 2>/dev/null; }
# screen_says TEXT: the overlay on the screen holds TEXT.
screen_says() { last_presented | cut -d'|' -f2- | grep -qF -- "$1"; }
# screen_settled: nothing is over the picture for a while only: neither the
# timeline (which the mouse brings up) nor the window's own message.
screen_settled() { [ "$(last_presented | cut -d' ' -f3)" = - ]; }

# screen_marked WHAT: something is over the picture: "timeline", "message"
# or "recording" (the recording's sign).
screen_marked() { last_presented | cut -d' ' -f3 | tr , '\n' | grep -qx "$1"; }

# settle: returns once the timeline and the window's messages have gone, so
# that what the screen shows stays.
settle() { wait_until "the timeline or the window's message did not go" screen_settled; }

# paused_line_alone: over the picture stands the paused line and nothing
# else: the player's messages, which go after a while too, have gone.
paused_line_alone() { screen_settled && [ "$(last_presented | cut -d'|' -f2-)" = " $(paused_line)" ]; }
paused_line() { last_presented | sed -n 's/^[^|]*| \(paused  [^|]*\)$/\1/p'; }
settle_paused() { wait_until "the paused line did not stand alone" paused_line_alone; }

# press KEY...: the keys pressed in the window, the pointer in it as keys
# need; returns once the window has drawn anew after them.
press() {
  before=$(presentations)
  xdotool mousemove 640 512 key "$@"
  wait_until "nothing was drawn after $*" presented_more_than "$before"
}

# start ARGS...: plays $program in a window with ARGS, the clock set, its
# output in out.txt and err.txt, its process in $program_pid, its
# presentations logged; returns once its window, named $name, has drawn a
# picture with the pointer in it.
start() {
  VGA_PRESENT_LOG="$work/presented.txt" "$program" --window --clock 12:00:00 "$@" >out.txt 2>err.txt &
  program_pid=$!
  wait_for_window "^$name"
  xdotool mousemove 640 512
  wait_until "the window drew no picture" presented_more_than 0
}

# expect_geometry "X Y WIDTH HEIGHT" WHAT: the window comes to that place.
window_at() { [ "$(geometry)" = "$1" ]; }
expect_geometry() { wait_until "$2: the window is at $(geometry), not $1" window_at "$1"; }

# geometry: the window's "X Y WIDTH HEIGHT".
geometry() {
  xdotool search --name "^$name" getwindowgeometry --shell 2>/dev/null |
    sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | tr '\n' ' ' | sed 's/ $//'
}

# shoot [KEY]: a screenshot (F12, or KEY), its name in $shot and the 4:3
# one's in $aspect_shot, once the window says they are saved; the names carry
# the show's time and frame ("intro-0-40-5-f2840.png").
shots_said() { grep -c ": saved " out.txt; }
shoot() {
  before=$(shots_said)
  xdotool key "${1:-F12}"
  wait_until "${1:-F12} did not save a screenshot" eval '[ "$(shots_said)" -gt "$before" ]'
  set -- $(sed -n 's/^.*: saved \(.*\.png\) and \(.*\.png\)$/\1 \2/p' out.txt | tail -n 1)
  shot=$1 aspect_shot=$2
  case $shot in
    "$name"-[0-9]*-[0-5][0-9]-[0-9]-f[0-9]*.png) ;;
    *) fail "the screenshot $shot is not named after the show's time and frame" ;;
  esac
}
# shot_of FRAME: the screenshot's name says it shows frame FRAME.
shot_of() {
  case $shot in
    *-f"$1".png | *-f"$1"-[0-9]*.png) ;;
    *) fail "the screenshot $shot of frame $1 is named after another" ;;
  esac
}

# pause_show NAME: pauses the show in the window titled NAME with Space and
# returns once its title says so; a key sent before the window has the
# pointer is lost, so it presses again until the pause takes, each time
# giving a slow machine ten seconds to say so before a second Space would
# undo it.
pause_show() {
  for _ in $(seq 5); do
    xdotool mousemove 640 512 key space
    for _ in $(seq 100); do
      xdotool search --name "^$1 - paused\$" >/dev/null 2>&1 && return 0
      sleep 0.1
    done
  done
  fail "the show did not pause on Space"
}

# close_last_screen PID EXPECTED_EXIT_CODE: the window keeps the program's last
# screen until a key is pressed, its title saying so; checks that it does,
# presses a key as a person would, and that the process then ends with the
# expected code; fails the test otherwise.
close_last_screen() {
  for _ in $(seq 100); do
    xdotool search --name "ended, press a key\$" >/dev/null 2>&1 && break
    sleep 0.1
  done
  kill -0 "$1" 2>/dev/null || fail "the window closed before a key was pressed"
  # In both of its names: the older one, which search --name matches, and
  # the one window managers show, which getwindowname reads.
  window=$(xdotool search --name "ended, press a key\$" 2>/dev/null | head -n 1)
  case $(xdotool getwindowname "$window" 2>/dev/null) in
    *"ended, press a key") ;;
    *) fail "the window's title does not say that the show ended" ;;
  esac
  # Press until it goes: a key sent before the window has the pointer is
  # lost; each press is given five seconds to end the program.
  for _ in $(seq 12); do
    xdotool mousemove 640 512 key space
    for _ in $(seq 50); do
      kill -0 "$1" 2>/dev/null || break 2
      sleep 0.1
    done
  done
  kill -0 "$1" 2>/dev/null && fail "the last screen did not close on a key"
  wait "$1"
  status=$?
  [ "$status" -eq "$2" ] || fail "exit code $status, expected $2"
}

# overlay_corner: "above RIGHT BOTTOM", the screen's top left corner where
# the keys' list stands (and the paused line, which stays while paused,
# within it); F1 shows the keys and hides them again. Needs $pictures.
overlay_corner() {
  press F1
  settle
  $pictures grab keys.grab
  press F1
  settle
  $pictures grab no-keys.grab
  set -- $($pictures changed keys.grab no-keys.grab)
  [ "$1" != none ] || fail "F1 showed nothing"
  echo "above $(($1 + $3)) $(($2 + $4))"
}
