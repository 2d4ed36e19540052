// Scan timing of the VGA's 400-line modes (13h shows each of its 200 rows on
// two lines): 800 dots a line at 25.175 MHz, 449 lines a frame, 70.086 frames a
// second. Virtual time 0 is the start of the first visible line of frame 0.
#pragma once

#include <cstdint>

#include "platform/pc/virtual_clock.h"

namespace platform::vga_timing {

inline constexpr std::int64_t kLinesPerFrame = 449;
inline constexpr std::int64_t kVisibleLines = 400;
inline constexpr std::int64_t kRetraceStartLine = 412;  // vertical sync pulse,
inline constexpr std::int64_t kRetraceEndLine = 414;    // two lines long

// A line lasts 800 / 25.175 MHz = 32000000 / 1007 ns.
inline constexpr std::int64_t kLineNsNumerator = 32'000'000;
inline constexpr std::int64_t kLineNsDenominator = 1007;

inline constexpr double kFramesPerSecond =
    1e9 * kLineNsDenominator / (double(kLineNsNumerator) * kLinesPerFrame);

// First nanosecond of line `line` (counted from time 0 across frames).
constexpr Nanoseconds LineStart(std::int64_t line) {
  return (line * kLineNsNumerator + kLineNsDenominator - 1) / kLineNsDenominator;
}

// The line being scanned at `moment`.
constexpr std::int64_t LineAt(Nanoseconds moment) { return moment * kLineNsDenominator / kLineNsNumerator; }

constexpr Nanoseconds FrameStart(std::int64_t frame) { return LineStart(frame * kLinesPerFrame); }

constexpr bool InVerticalRetrace(Nanoseconds moment) {
  const std::int64_t line = LineAt(moment) % kLinesPerFrame;
  return line >= kRetraceStartLine && line < kRetraceEndLine;
}

// The first moment after `moment` at which the retrace bit reads otherwise
// than at `moment`.
constexpr Nanoseconds NextRetraceChange(Nanoseconds moment) {
  const std::int64_t line = LineAt(moment);
  const std::int64_t frame_line = line % kLinesPerFrame;
  const std::int64_t first_line = line - frame_line;
  if (frame_line < kRetraceStartLine) return LineStart(first_line + kRetraceStartLine);
  if (frame_line < kRetraceEndLine) return LineStart(first_line + kRetraceEndLine);
  return LineStart(first_line + kLinesPerFrame + kRetraceStartLine);
}

// Blanking, either kind: the lines below the visible ones, and the last 160
// of the 800 dots of every line.
constexpr bool InBlanking(Nanoseconds moment) {
  const std::int64_t line = LineAt(moment);
  return line % kLinesPerFrame >= kVisibleLines || (moment - LineStart(line)) * 5 >= LineStart(1) * 4;
}

}  // namespace platform::vga_timing
