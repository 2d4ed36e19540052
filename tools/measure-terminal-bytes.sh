#!/bin/bash
# Plays a program in a tmux pane of COLUMNSxROWS through script(1), which
# keeps every byte the program sends to the terminal, and prints the bytes,
# the seconds and the bytes per second. PROGRAM is a path to a program, or
# the name of one the build made in build/ (intro, miniintro).
#
#   tools/measure-terminal-bytes.sh PROGRAM [COLUMNS ROWS [COLORTERM [OPTIONS...]]]
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 PROGRAM [COLUMNS ROWS [COLORTERM [OPTIONS...]]]" >&2
  exit 2
fi
case $1 in
*/*) program=$1 ;;
*) program=$(dirname "$0")/../build/$1 ;;
esac
if [ ! -f "$program" ] || [ ! -x "$program" ]; then
  echo "$0: no program at $program (build it first: cmake -S . -B build -G Ninja && cmake --build build)" >&2
  exit 2
fi
program=$(realpath "$program")
for tool in tmux script; do
  command -v $tool >/dev/null || {
    echo "$0: $tool is not installed (tools/install-deps.sh --tests)" >&2
    exit 2
  }
done
columns=${2:-120}
rows=${3:-40}
colorterm=${4-truecolor}
shift $(($# < 4 ? $# : 4))
work=$(mktemp -d)
socket="vga-measure-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# Standard input from /dev/null: the program ends with the show, without
# waiting for a key. The program runs in its own folder, where the build put
# intro's picture.
cat >"$work/run.sh" <<EOT
cd "$(dirname "$program")"
start=\$(date +%s.%N)
script -q -e -c '"$program" --terminal $* </dev/null' "$work/typescript" >/dev/null
code=\$?
end=\$(date +%s.%N)
echo "\$start \$end \$code" >"$work/times"
EOT
tmux -L "$socket" -f /dev/null new-session -d -x "$columns" -y "$rows" -e COLORTERM="$colorterm" "bash $work/run.sh"
while [ ! -s "$work/times" ]; do sleep 0.5; done
read -r start end code <"$work/times"
if [ "$code" != 0 ]; then
  echo "$0: $(basename "$program") ended with exit code $code; its last words:" >&2
  tail -c 400 "$work/typescript" | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -cd '[:print:]\n' | tail -n 3 >&2
  exit 1
fi
bytes=$(stat -c %s "$work/typescript")
awk -v b="$bytes" -v s="$start" -v e="$end" -v p="$(basename "$program")" -v c="$columns" -v r="$rows" \
  'BEGIN { printf "%s at %sx%s: %d bytes in %.1f s, %.0f bytes a second\n", p, c, r, b, e - s, b / (e - s) }'
