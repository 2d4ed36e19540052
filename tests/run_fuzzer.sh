#!/bin/sh
# Runs a libFuzzer target for a bounded time on a fresh corpus seeded with
# the given files; with --prefix BYTE (three octal digits) each seed starts
# with that byte, for a harness that reads its first byte as a setting.
#
#   run_fuzzer.sh FUZZER SECONDS [--prefix BYTE] [SEED FILES...]
set -eu
fuzzer=$1
seconds=$2
shift 2
prefix=
if [ "${1:-}" = --prefix ]; then
  prefix=$2
  shift 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
for seed in "$@"; do
  if [ -n "$prefix" ]; then
    { printf "\\$prefix"; cat "$seed"; } >"$work/corpus/$(basename "$seed")"
  else
    cp "$seed" "$work/corpus/"
  fi
done
"$fuzzer" -max_total_time="$seconds" -max_len=80000 -rss_limit_mb=1024 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/corpus"
