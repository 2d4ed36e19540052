#!/bin/sh
# SDL2 loads only for a window: --help, a headless run, a trace and a
# recording leave it and the libraries it brings out.
#
#   window_loading_test.sh PROGRAM
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failed=0
for args in "--help" "--headless" "--headless --trace $work/show.trace" "--headless --record $work/show.gif"; do
  # The dynamic loader names every library it opens on its debugging output.
  # shellcheck disable=SC2086
  LD_DEBUG=files "$program" $args >/dev/null 2>"$work/loader.txt"
  status=$?
  if [ $status -ne 0 ]; then
    echo "'$args' exited with $status"
    failed=$((failed + 1))
  elif grep -q 'file=libSDL2' "$work/loader.txt"; then
    echo "'$args' loaded SDL2"
    failed=$((failed + 1))
  fi
done
echo "$((4 - failed)) passed, $failed failed"
[ $failed -eq 0 ]
