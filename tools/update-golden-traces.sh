#!/bin/sh
# Regenerates the golden traces of the whole show, tests/intro/sequence/golden,
# after a change that is meant to change what intro does: builds intro and its
# show tests, plays the show headless with the shipped picture and without it,
# and writes the folded traces over the fixtures. Review the diff and commit it
# with the change.
#
#   tools/update-golden-traces.sh [BUILD_DIR]    (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target intro intro_golden_trace_tests
INTRO_UPDATE_GOLDEN_TRACES=1 "$build/rooms/tests/intro/sequence/intro_golden_trace_tests" \
  --gtest_filter='GoldenTrace.*'
git -C "$root" status --short -- tests/intro/sequence/golden
