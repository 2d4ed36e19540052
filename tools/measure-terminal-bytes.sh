#!/bin/bash
# Plays a program in a tmux pane of COLUMNSxROWS through script(1), which
# keeps every byte the program sends to the terminal, and prints the bytes,
# the seconds and the bytes per second.
#
#   tools/measure-terminal-bytes.sh PROGRAM [COLUMNS ROWS [COLORTERM [OPTIONS...]]]
set -eu
program=$(realpath "$1")
columns=${2:-120}
rows=${3:-40}
colorterm=${4-truecolor}
shift $(($# < 4 ? $# : 4))
work=$(mktemp -d)
socket="vga-measure-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT

# Standard input from /dev/null: the program ends with the show, without
# waiting for a key.
cat >"$work/run.sh" <<EOT
cd "$(dirname "$program")"
start=\$(date +%s.%N)
script -q -e -c '"$program" --terminal $* </dev/null' "$work/typescript" >/dev/null
end=\$(date +%s.%N)
echo "\$start \$end" >"$work/times"
EOT
tmux -L "$socket" -f /dev/null new-session -d -x "$columns" -y "$rows" -e COLORTERM="$colorterm" "bash $work/run.sh"
while [ ! -s "$work/times" ]; do sleep 0.5; done
read -r start end <"$work/times"
bytes=$(stat -c %s "$work/typescript")
awk -v b="$bytes" -v s="$start" -v e="$end" -v p="$(basename "$program")" -v c="$columns" -v r="$rows" \
  'BEGIN { printf "%s at %sx%s: %d bytes in %.1f s, %.0f bytes a second\n", p, c, r, b, e - s, b / (e - s) }'
