#!/usr/bin/env python3
"""How evenly a window presented: reads the log VGA_PRESENT_LOG=FILE makes (one
presentation a line, its time in microseconds first) and prints the intervals between
presentations in whole refreshes of a 60 Hz display, how far each interval is
off the refresh grid, and the spread of the one-refresh intervals.

  benchmarks/present_spread.py FILE
"""
import collections
import statistics
import sys

REFRESH_US = 1e6 / 60

times = []
for line in open(sys.argv[1]):
    try:
        times.append(int(line.split()[0]))
    except (ValueError, IndexError):  # a line cut short when the program was stopped
        pass
intervals = [b - a for a, b in zip(times, times[1:])]
refreshes = collections.Counter(round(d / REFRESH_US) for d in intervals)
off_grid = sorted(abs(d / REFRESH_US - round(d / REFRESH_US)) * REFRESH_US for d in intervals)
one = [d for d in intervals if 0.5 * REFRESH_US < d < 1.5 * REFRESH_US]
print(f"{len(times)} presentations; intervals in refreshes: {dict(sorted(refreshes.items()))}")
print("off the refresh grid: median %.0f us, 90%% %.0f us, 99%% %.0f us, most %.0f us" %
      (statistics.median(off_grid), off_grid[int(0.9 * len(off_grid))], off_grid[int(0.99 * len(off_grid))],
       off_grid[-1]))
print("one-refresh intervals: mean %.0f us, spread (standard deviation) %.0f us" %
      (statistics.mean(one), statistics.pstdev(one)))
