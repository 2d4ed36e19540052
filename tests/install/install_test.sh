#!/bin/sh
# Installs the build into a fresh prefix, where the programs are the commands
# vga-intro and vga-miniintro, and plays the installed intro from a
# folder without the picture: it must read the installed picture and say so
# in one line, giving the trace of a run that has the picture at hand. The
# build tree's intro, in the same folder, says where the build put one and
# plays without it. Moved elsewhere, and with the build folder hidden where a
# mount namespace may be made, the install still records video with the
# recorder's module it holds.
#
#   install_test.sh CMAKE BUILD_DIR
set -u
cmake=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$1"
  exit 1
}

# Two installs from the one build at once, as cmake --install and cpack may
# run side by side: what each makes while installing is its own.
"$cmake" --install "$build" --prefix "$work/beside" >"$work/beside.txt" 2>&1 &
beside=$!
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
wait $beside || fail "an install beside it failed: $(tail -5 "$work/beside.txt")"
for prefix in prefix beside; do
  zcat "$work/$prefix/share/man/man6/vga-intro.6.gz" | grep -q "^\.IR $work/$prefix/share/vga_demos/kuva1.pcx" ||
    fail "the $prefix install's manual page does not name its own picture"
done
module=$(cd "$work/prefix" && find lib -name libvideo_encoder.so)
[ "$(basename "$(dirname "$module")")" = vga_demos ] || fail "the recorder's module is not in a folder of its own: '$module'"
for f in bin/vga-intro bin/vga-miniintro share/vga_demos/kuva1.pcx share/icons/hicolor/scalable/apps/vga_demos.svg \
  share/icons/hicolor/16x16/apps/vga_demos.png share/icons/hicolor/256x256/apps/vga_demos.png \
  share/man/man6/vga-intro.6.gz share/man/man6/vga-miniintro.6.gz \
  share/bash-completion/completions/vga-intro share/bash-completion/completions/vga-miniintro \
  share/applications/org.example.vga_demos.intro.desktop share/applications/org.example.vga_demos.miniintro.desktop; do
  [ -f "$work/prefix/$f" ] || fail "$f was not installed"
done
grep -qx "Exec=$work/prefix/bin/vga-intro" "$work/prefix/share/applications/org.example.vga_demos.intro.desktop" ||
  fail "the desktop entry does not start the installed intro"

mkdir "$work/empty"
cd "$work/empty" || exit 1
"$work/prefix/bin/vga-intro" --headless --trace "$work/installed.txt" 2>"$work/installed.err" ||
  fail "the installed intro ended with exit code $?"
"$build/intro" --headless --trace "$work/pictured.txt" --dir "$build" 2>"$work/pictured.err" ||
  fail "intro --dir ended with exit code $?"
"$build/intro" --headless --trace "$work/bare.txt" 2>"$work/bare.err" ||
  fail "the build's intro ended with exit code $?"

[ "$(cat "$work/installed.err")" = "intro: no kuva1.pcx in the current folder ($work/empty); using the installed one, $work/prefix/share/vga_demos/kuva1.pcx" ] ||
  fail "the installed intro said: $(cat "$work/installed.err")"
[ -s "$work/pictured.err" ] && fail "intro --dir said: $(cat "$work/pictured.err")"
[ "$(cat "$work/bare.err")" = "intro: kuva1.pcx was not found in the current folder ($work/empty); the build put one in $build (start intro there, or add --dir $build)" ] ||
  fail "the build's intro said: $(cat "$work/bare.err")"
cmp -s "$work/installed.txt" "$work/pictured.txt" || fail "the installed intro did not show the installed picture"
cmp -s "$work/bare.txt" "$work/pictured.txt" && fail "the build's intro found a picture it should not have"

# The loader names every file it opens; the installed programs carry no
# search path (the build's programs find the build's module by theirs).
mv "$work/prefix" "$work/moved"
# Where a mount namespace may be made, the build folder is hidden under an
# empty one for that run.
namespace=""
for way in "unshare -rm" "unshare -m"; do
  if $way true 2>/dev/null; then
    namespace=$way
    break
  fi
done
without_build() {
  if [ -z "$namespace" ]; then
    echo "no mount namespace here: the build folder stays in sight" >&2
    "$@"
  else
    # shellcheck disable=SC2086
    $namespace sh -c 'mount -t tmpfs none "$0" && [ ! -e "$0/CMakeCache.txt" ] && exec "$@"' "$build" "$@"
  fi
}
without_build env LD_DEBUG=files "$work/moved/bin/vga-intro" --headless --to 1 --hold 0 --record "$work/moved.mp4" \
  2>"$work/loader.txt" ||
  fail "the moved install's intro could not record: $(grep -v '^ *[0-9]*:' "$work/loader.txt")"
grep -q "file=$work/moved/bin/../$module " "$work/loader.txt" ||
  fail "the moved install's intro did not load its own module: $(grep 'file=.*video_encoder' "$work/loader.txt")"
for f in bin/vga-intro bin/vga-miniintro; do
  readelf -d "$work/moved/$f" | grep -q 'R.*PATH' && fail "the installed $f keeps a search path: $(readelf -d "$work/moved/$f" | grep 'R.*PATH')"
done
[ "$(head -c 8 "$work/moved.mp4" | tail -c 4)" = ftyp ] || fail "the moved install's recording is no .mp4"
echo "installed: programs, recorder's module, picture, icon and desktop entries; the installed intro reads its own picture and records with its own module"
