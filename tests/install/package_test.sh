#!/bin/sh
# Makes the Debian package of the build and checks it as a user's system
# would: lintian, at its most pedantic, finds nothing but that the package
# closes no bug of Debian's, the desktop entries, software centre entries
# and manual pages pass their validators, bash-completion finds the
# completion, and the programs unpacked into a fresh root play: vga-intro
# from a folder without the picture reads the packaged one, and records an
# .mp4 with the packaged encoder module.
#
#   package_test.sh CMAKE_CPACK BUILD_DIR BUILD_TYPE
set -u
cpack=$1
build=$2
build_type=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$1"
  exit 1
}

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.txt" 2>&1 ||
  fail "cpack failed: $(tail -5 "$work/cpack.txt")"
deb=$(ls "$work"/deb/*.deb)
[ -f "$deb" ] || fail "cpack made no .deb: $(ls "$work/deb")"

lintian --pedantic --display-info --display-experimental --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 ||
  fail "lintian failed: $(cat "$work/lintian.txt")"
# An upload to Debian's archive would close a bug asking for the package;
# this one is not uploaded there. Only a Release build has Debian's
# hardening flags (tools/debian_build_flags.cmake).
allowed='initial-upload-closes-no-bugs'
if [ "$build_type" != Release ]; then
  echo "a $build_type build: hardening left to the Release build that makes the package"
  allowed="$allowed|hardening-no-"
fi
found=$(grep -E '^[A-Z]: ' "$work/lintian.txt" | grep -Ev "$allowed")
[ -z "$found" ] || fail "lintian found: $found"

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
root=$work/root
# Everything under /usr.
[ "$(ls "$root")" = usr ] || fail "the package puts files outside /usr: $(ls "$root")"
for library in libavcodec libisal libpng; do
  dpkg-deb -f "$deb" Depends | grep -q "$library" || fail "the package does not depend on $library, which a module links"
done
for f in bin/vga-intro bin/vga-miniintro share/vga_demos/kuva1.pcx share/man/man6/vga-intro.6.gz \
  share/man/man6/vga-miniintro.6.gz share/bash-completion/completions/vga-intro \
  share/bash-completion/completions/vga-miniintro share/icons/hicolor/scalable/apps/vga_demos.svg \
  share/icons/hicolor/48x48/apps/vga_demos.png share/doc/vga-demos/copyright; do
  [ -f "$root/usr/$f" ] || fail "the package has no /usr/$f"
done
for module in libvideo_encoder.so libwindow_host.so libtrace_crc32.so libpng_writer.so; do
  [ -n "$(find "$root/usr/lib" -name $module)" ] || fail "the package has no $module"
done

desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "a desktop entry is not valid"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.txt" 2>&1 ||
  fail "a software centre entry is not valid: $(cat "$work/appstream.txt")"
for program in vga-intro vga-miniintro; do
  page=$root/usr/share/man/man6/$program.6.gz
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man finds faults in $program(6): $warnings"
  lexgrog "$page" | grep -q "\"$program - " || fail "$program(6) has no whatis line: $(lexgrog "$page")"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q -- '--record FILE' || fail "$program(6) lists no --record"
done

# bash-completion looks for a command's completion in each of XDG_DATA_DIRS
# (by default /usr/local/share and /usr/share), in bash-completion/completions.
offered=$(XDG_DATA_DIRS="$root/usr/share" bash --norc -c '
  . /usr/share/bash-completion/bash_completion
  __load_completion vga-intro || exit 1
  COMP_WORDS=(vga-intro --from "")
  COMP_CWORD=2
  $(complete -p vga-intro | sed "s/.*-F \([^ ]*\) .*/\1/") vga-intro "" --from
  echo "${COMPREPLY[*]}"') || fail "bash-completion did not find the completion of vga-intro"
[ "$offered" = "title picture swirl prism starfield credits farewell" ] ||
  fail "vga-intro --from <Tab> offered: $offered"

mkdir "$work/empty"
cd "$work/empty" || exit 1
"$root/usr/bin/vga-intro" --version | grep -q '^vga-intro [0-9]' ||
  fail "vga-intro --version said: $("$root/usr/bin/vga-intro" --version)"
LD_DEBUG=files "$root/usr/bin/vga-intro" --headless --trace "$work/packaged.txt" 2>"$work/packaged.err" ||
  fail "the packaged intro ended with exit code $?"
grep -q "file=$root/usr/bin/../lib/.*libtrace_crc32.so " "$work/packaged.err" ||
  fail "the packaged intro did not trace with the packaged module: $(grep 'file=.*trace_crc32' "$work/packaged.err")"
grep -v '^ *[0-9]*:' "$work/packaged.err" >"$work/packaged.said"
[ "$(cat "$work/packaged.said")" = "intro: no kuva1.pcx in the current folder ($work/empty); using the installed one, $root/usr/share/vga_demos/kuva1.pcx" ] ||
  fail "the packaged intro said: $(cat "$work/packaged.said")"
"$build/intro" --headless --trace "$work/pictured.txt" --dir "$build" 2>/dev/null || fail "intro --dir ended with exit code $?"
cmp -s "$work/packaged.txt" "$work/pictured.txt" || fail "the packaged intro did not show the packaged picture"
LD_DEBUG=files "$root/usr/bin/vga-intro" --headless --to 1 --hold 0 --record "$work/packaged.mp4" 2>"$work/loader.txt" ||
  fail "the packaged intro could not record: $(grep -v '^ *[0-9]*:' "$work/loader.txt")"
grep -q "file=$root/usr/bin/../lib/.*libvideo_encoder.so " "$work/loader.txt" ||
  fail "the packaged intro did not load the packaged module: $(grep 'file=.*video_encoder' "$work/loader.txt")"
echo "packaged: $(basename "$deb"), lintian clean; validators, manual pages, completion and the packaged vga-intro fine"
