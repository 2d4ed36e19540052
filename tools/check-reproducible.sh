#!/bin/sh
# Builds the Debian package and the web page's published folder twice from
# one commit, each from a copy of the repository in a folder of its own (the
# two at different paths), and checks that the two give the same bytes. The
# page is left out, saying so, where emscripten is not installed.
#
#   tools/check-reproducible.sh [COMMIT]
#
# JOBS=N sets the build jobs of each of the two builds, which run side by
# side (default 4). Exit codes: 0 the same bytes, 1 they differ or a build
# failed, 2 a usage error.
set -u
if [ $# -gt 1 ]; then
  echo "usage: $0 [COMMIT]" >&2
  exit 2
fi
repository=$(git -C "$(dirname "$0")" rev-parse --show-toplevel) || exit 2
commit=$(git -C "$repository" rev-parse --verify "${1:-HEAD}^{commit}") || exit 2
jobs=${JOBS:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
with_page=yes
command -v emcc >/dev/null || {
  echo "the web page is left out: emscripten is not installed (tools/install-deps.sh --tests)"
  with_page=""
}

# build FOLDER: a copy of the commit in FOLDER/source, its package in
# FOLDER/source/build-deb and its published page in FOLDER/page.
build() {
  git clone -q --shared "$repository" "$1/source" && git -C "$1/source" checkout -q --detach "$commit" || return 1
  cd "$1/source" || return 1
  cmake -S . -B build-deb -G Ninja -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF >"$1/log.txt" 2>&1 &&
    cmake --build build-deb -j"$jobs" --target package >>"$1/log.txt" 2>&1 || return 1
  [ -z "$with_page" ] && return 0
  cmake --build build-deb -j"$jobs" --target web >>"$1/log.txt" 2>&1 &&
    cmake --install build-deb --component web_page --prefix "$1/page" >>"$1/log.txt" 2>&1
}

echo "building $(git -C "$repository" log -1 --format='%h (%cd)' "$commit") twice, in $work"
mkdir -p "$work/first" "$work/second/elsewhere"
build "$work/first" &
first=$!
build "$work/second/elsewhere" &
second=$!
failed=""
wait $first || failed="$failed $work/first"
wait $second || failed="$failed $work/second/elsewhere"
if [ -n "$failed" ]; then
  for folder in $failed; do
    echo "the build in $folder failed:"
    tail -n 20 "$folder/log.txt"
  done
  exit 1
fi

status=0
one=$(ls "$work"/first/source/build-deb/*.deb)
two=$(ls "$work"/second/elsewhere/source/build-deb/*.deb)
sha256sum "$one" "$two" | sed "s|$work/||"
if cmp -s "$one" "$two"; then
  echo "the two packages are the same bytes"
else
  echo "the two packages differ, in:"
  dpkg-deb -R "$one" "$work/first-deb" && dpkg-deb -R "$two" "$work/second-deb" &&
    diff -rq "$work/first-deb" "$work/second-deb" | sed "s|$work/||g"
  status=1
fi
if [ -n "$with_page" ]; then
  (cd "$work/first/page" && find . -type f | sort | xargs sha256sum) >"$work/first-page.txt"
  (cd "$work/second/elsewhere/page" && find . -type f | sort | xargs sha256sum) >"$work/second-page.txt"
  if cmp -s "$work/first-page.txt" "$work/second-page.txt"; then
    echo "the two published pages are the same bytes ($(wc -l <"$work/first-page.txt") files):"
    sed 's/^/  /' "$work/first-page.txt"
  else
    echo "the two published pages differ:"
    diff "$work/first-page.txt" "$work/second-page.txt"
    status=1
  fi
fi
exit $status
