#!/bin/sh
# The shows' tests link the emulated PC alone: none of them may load the
# window's or the recorder's libraries.
set -eu
status=0
for binary in "$@"; do
  if hosts=$(ldd "$binary" | grep -E 'libSDL2|libav|libsw|libpng'); then
    echo "$binary links host libraries:"
    echo "$hosts"
    status=1
  fi
done
exit $status
