#!/usr/bin/env python3
"""Compares what a tmux pane shows with the cells terminal_frame_cells prints.

  pane_cells.py EXPECTED CAPTURE ROWS

CAPTURE is `tmux capture-pane -p -e -N`; only its first ROWS rows are looked
at (the player's lines stand below them). Prints how many cells differ and
the first of them; exits 0 when none does.
"""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def pane_cells(text):
    rows = []
    for line in text.split("\n"):
        ink, paper, cells, at = 0, 0, [], 0
        while at < len(line):
            match = SGR.match(line, at)
            if match:
                numbers = [int(n) if n else 0 for n in match.group(1).replace(":", ";").split(";")]
                k = 0
                while k < len(numbers):
                    n = numbers[k]
                    if n == 0:
                        ink = paper = 0
                    elif n in (38, 48) and k + 4 < len(numbers) and numbers[k + 1] == 2:
                        rgb = (numbers[k + 2] << 16) | (numbers[k + 3] << 8) | numbers[k + 4]
                        if n == 38:
                            ink = rgb
                        else:
                            paper = rgb
                        k += 4
                    elif n == 39:
                        ink = 0
                    elif n == 49:
                        paper = 0
                    k += 1
                at = match.end()
                continue
            glyph = line[at]
            cells.append(f"{ord(glyph):x}/{0 if glyph == ' ' else ink:06x}/{paper:06x}")
            at += 1
        rows.append(cells)
    return rows


def main():
    expected = [line.split() for line in open(sys.argv[1]).read().splitlines()]
    shown = pane_cells(open(sys.argv[2], encoding="utf-8").read())
    rows = int(sys.argv[3])
    wrong, first, total = 0, None, 0
    for row in range(rows):
        want = expected[row]
        got = shown[row] if row < len(shown) else []
        for column, cell in enumerate(want):
            total += 1
            if column >= len(got) or got[column] != cell:
                wrong += 1
                if first is None:
                    first = f"row {row} column {column}: {got[column] if column < len(got) else 'nothing'}, not {cell}"
    print(f"{wrong} of {total} cells differ" + (f"; the first at {first}" if first else ""))
    sys.exit(1 if wrong else 0)


main()
