# Sourced by the window tests: starts a virtual X display for this test alone.
#
#   start_virtual_display WORK_DIR   sets DISPLAY and xvfb_pid
#
# The server picks a free display number itself and tells it, so that tests
# running side by side never share one.
start_virtual_display() {
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$1/display" >"$1/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  DISPLAY=:$(cat "$1/display")
  export DISPLAY
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}
