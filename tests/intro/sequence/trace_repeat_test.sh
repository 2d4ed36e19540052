#!/bin/sh
# Plays intro headless twice without its picture and twice with it, each in
# a fresh directory: each pair of traces must be identical, and the picture
# must make a difference.
#
#   trace_repeat_test.sh INTRO PICTURE
set -u
intro=$1
picture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

play() {
  mkdir "$work/$1"
  [ -n "$2" ] && cp "$2" "$work/$1/kuva1.pcx"
  (cd "$work/$1" && "$intro" --headless --trace trace.txt >/dev/null) || {
    echo "run $1 ended with exit code $?"
    exit 1
  }
}

play bare1 "" && play bare2 "" && play pictured1 "$picture" && play pictured2 "$picture"
cmp "$work/bare1/trace.txt" "$work/bare2/trace.txt" || exit 1
cmp "$work/pictured1/trace.txt" "$work/pictured2/trace.txt" || exit 1
if cmp -s "$work/bare1/trace.txt" "$work/pictured1/trace.txt"; then
  echo "the picture left no mark on the trace"
  exit 1
fi
echo "traces repeat: $(wc -l <"$work/bare1/trace.txt") lines without the picture, $(wc -l <"$work/pictured1/trace.txt") with it"
