#!/bin/bash
# The share of one core that intro takes while it plays the whole show in a
# window on a virtual X display, or in a 120x40 terminal (tmux): the
# processor time of the process over the show's 92 s of wall time.
#
#   benchmarks/host_cpu_share.sh BUILD_DIR window|terminal
#
# BUILD_DIR holds intro and kuva1.pcx. Prints one line.
set -eu
build=$(cd "$1" && pwd)
host=$2
show_s=92
work=$(mktemp -d)
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  [ "$host" = terminal ] && tmux -L "host_cpu_share_$$" kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

case $host in
  window)
    Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    (cd "$build" && DISPLAY=:$(cat "$work/display") exec ./intro --window >/dev/null 2>&1) &
    pid=$!
    ;;
  terminal)
    tmux -L "host_cpu_share_$$" new-session -d -x 120 -y 40 \
      "cd '$build' && echo \$\$ > '$work/pid' && exec ./intro --terminal"
    for _ in $(seq 100); do [ -s "$work/pid" ] && break; sleep 0.1; done
    pid=$(cat "$work/pid")
    ;;
  *) echo "window or terminal"; exit 2 ;;
esac

sleep "$show_s"
# utime and stime, in clock ticks, are fields 14 and 15 of /proc/PID/stat.
ticks=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" -v s="$show_s" -v h="$host" -v n="$(nproc)" \
  'BEGIN { printf "%s: %.2f s of processor time in %d s of show: %.2f %% of a core (nproc %d)\n", h, t / hz, s, 100 * t / hz / s, n }'
