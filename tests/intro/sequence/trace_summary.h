// A trace of the whole show folded to a few hundred lines, small enough to
// keep as a fixture and still telling where two runs part.
#pragma once

#include <string>

namespace intro {

// Mode, delay and exit lines and the header stand as they are; the lines
// between them are folded in blocks of at most kSummaryBlockLines, each given
// as its count by kind, its first and last time and the CRC-32 of its text.
inline constexpr int kSummaryBlockLines = 250;

std::string SummariseTrace(const std::string& trace);

}  // namespace intro
