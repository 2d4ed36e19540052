#!/bin/sh
# Each library loads only for the runs that use it: SDL2 for a window, ISA-L
# for a trace, libpng and zlib for PNG files, FFmpeg's for a video file.
# --help and a headless run load none of them; a run without the module it
# needs says so.
#
#   library_loading_test.sh PROGRAM
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

passed=0
failed=0
# Each run's arguments, the libraries it loads and those it leaves out.
while IFS='|' read -r args loads leaves_out; do
  # The dynamic loader names every library it opens on its debugging output.
  # shellcheck disable=SC2086
  LD_DEBUG=files "$program" $args >/dev/null 2>"$work/loader.txt"
  status=$?
  if [ $status -ne 0 ]; then
    echo "'$args' exited with $status"
    failed=$((failed + 1))
    continue
  fi
  wrong=""
  for library in $loads; do
    grep -q "file=$library" "$work/loader.txt" || wrong="$wrong, did not load $library"
  done
  for library in $leaves_out; do
    grep -q "file=$library" "$work/loader.txt" && wrong="$wrong, loaded $library"
  done
  if [ -n "$wrong" ]; then
    echo "'$args'${wrong#,}"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
done <<TABLE
--help||libSDL2 libisal libpng libz libavcodec
--headless||libSDL2 libisal libpng libz libavcodec
--headless --trace $work/show.trace|libisal|libSDL2 libpng libz libavcodec
--headless --record $work/show.gif|libavcodec|libSDL2 libisal
--headless --record $work/frames/|libpng libz|libSDL2 libisal libavcodec
TABLE
# A program without its modules beside it says which it cannot load, before
# it makes any file.
mkdir "$work/alone"
cp "$program" "$work/alone/"
alone=$work/alone/$(basename "$program")
for output in "--trace $work/alone/show.trace" "--record $work/alone/frames/"; do
  # shellcheck disable=SC2086
  "$alone" --headless $output >/dev/null 2>"$work/said.txt"
  status=$?
  if [ $status -ne 74 ] || ! grep -q ": cannot load the " "$work/said.txt"; then
    echo "'$output' without its module exited with $status and said: $(cat "$work/said.txt")"
    failed=$((failed + 1))
  elif [ "$(ls "$work/alone")" != "$(basename "$program")" ]; then
    echo "'$output' without its module left: $(ls "$work/alone")"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
