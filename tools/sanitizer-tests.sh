#!/bin/sh
# Builds the programs and every test with the address and undefined-behaviour
# sanitizers and runs the suite. Any memory error, undefined behaviour or leak
# fails its test; the leaks of libraries we link but do not own are suppressed
# in tests/sanitizers/lsan.supp, each with what it is.
#
#   tools/sanitizer-tests.sh [BUILD_DIR] [CTEST OPTIONS...]
#
# BUILD_DIR defaults to build-sanitizers in the source tree; JOBS (default:
# the number of processors) limits the build and the tests run side by side.
# The web page test is left out: it runs the emscripten build in a browser,
# none of the code built here.
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-sanitizers}
[ $# -gt 0 ] && shift
jobs=${JOBS:-$(nproc)}

sanitizers="-fsanitize=address,undefined"
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers"
cmake --build "$build_dir" -j"$jobs"

# A finding ends a program with 23, a code none of ours uses: with the
# sanitizers' usual 1, a leak in a run that ends on Esc (exit code 1) would
# pass unseen. Whole stacks for every allocation: a leak in a library unloaded
# before the report (a graphics driver) is known only by those that called it.
found=exitcode=23
ASAN_OPTIONS=$found:fast_unwind_on_malloc=0
LSAN_OPTIONS=$found:suppressions=$source_dir/tests/sanitizers/lsan.supp:print_suppressions=0
UBSAN_OPTIONS=$found:print_stacktrace=1
export ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
ctest --test-dir "$build_dir" -E '^web_page$' --output-on-failure -j"$jobs" "$@"
