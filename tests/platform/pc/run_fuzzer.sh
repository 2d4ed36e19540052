#!/bin/sh
# Runs a libFuzzer target for a bounded time on a fresh corpus seeded with
# the given files.
#
#   run_fuzzer.sh FUZZER SECONDS [SEED FILES...]
set -eu
fuzzer=$1
seconds=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
for seed in "$@"; do cp "$seed" "$work/corpus/"; done
"$fuzzer" -max_total_time="$seconds" -max_len=80000 -rss_limit_mb=1024 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/corpus"
