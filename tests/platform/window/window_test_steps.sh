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

# start ARGS...: plays $program in a window with ARGS, the clock set, its
# output in out.txt and err.txt, its process in $program_pid; returns a
# second after its window, named $name, is open.
start() {
  "$program" --window --clock 12:00:00 "$@" >out.txt 2>err.txt &
  program_pid=$!
  wait_for_window "^$name"
  sleep 1
}

# geometry: the window's "X Y WIDTH HEIGHT".
geometry() {
  xdotool search --name "^$name" getwindowgeometry --shell 2>/dev/null |
    sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | tr '\n' ' ' | sed 's/ $//'
}

# shoot: an F12 screenshot, its name in $shot, once the window says it is
# saved.
shots=0
shoot() {
  shots=$((shots + 1))
  shot=$(printf '%s-%04d.png' "$name" $shots)
  xdotool key F12
  for _ in $(seq 50); do grep -q "saved $shot" out.txt && break; sleep 0.1; done
  grep -q "saved $shot" out.txt || fail "F12 did not save $shot"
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
  sleep 0.5
  kill -0 "$1" 2>/dev/null || fail "the window closed before a key was pressed"
  # In both of its names: the older one, which search --name matches, and
  # the one window managers show, which getwindowname reads.
  window=$(xdotool search --name "ended, press a key\$" 2>/dev/null | head -n 1)
  case $(xdotool getwindowname "$window" 2>/dev/null) in
    *"ended, press a key") ;;
    *) fail "the window's title does not say that the show ended" ;;
  esac
  # Press until it goes: a key sent before the window has the pointer is lost.
  for _ in $(seq 20); do
    xdotool mousemove 640 512 key space
    sleep 0.5
    kill -0 "$1" 2>/dev/null || break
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
  xdotool mousemove 640 512 key F1
  sleep 1
  $pictures grab keys.grab
  xdotool mousemove 640 512 key F1
  sleep 1
  $pictures grab no-keys.grab
  set -- $($pictures changed keys.grab no-keys.grab)
  [ "$1" != none ] || fail "F1 showed nothing"
  echo "above $(($1 + $3)) $(($2 + $4))"
}
