#!/bin/sh
# The encoding libraries load only for a video recording: --help, a headless
# run and a run recording PNGs leave them out, a recording to a video file
# brings them in and completes.
#
#   encoder_loading_test.sh PROGRAM
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# The dynamic loader names every library it opens on its debugging output.
loads_encoder() {
  LD_DEBUG=files "$program" "$@" >/dev/null 2>"$work/loader.txt"
  status=$?
  if [ $status -ne 0 ]; then
    echo "'$*' exited with $status"
    tail -5 "$work/loader.txt"
    exit 1
  fi
  grep -q 'file=libavcodec' "$work/loader.txt"
}

for args in "--help" "--headless" "--headless --record $work/frames/"; do
  # shellcheck disable=SC2086
  if loads_encoder $args; then
    echo "'$args' loaded the encoding libraries"
    exit 1
  fi
done
if ! loads_encoder --headless --record "$work/show.gif"; then
  echo "a video recording did not load the encoding libraries"
  exit 1
fi
[ -s "$work/show.gif" ] || { echo "the recording is missing"; exit 1; }
echo "1 passed, 0 failed"
