/*
 * Shortens a trace by copying its landmark lines through and putting one-line digests in place of
 * the runs between them. SummariseTrace gathers a block and hands it to Fold when a landmark
 * arrives, the block is full or the trace ends, so the order of the trace is kept.
 */
#include "tests/intro/sequence/trace_summary.h"

#include <zlib.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

namespace intro {
namespace {

std::string Kind(const std::string& line) { return line.substr(0, line.find(' ')); }

std::string Time(const std::string& line) {
  const auto at = line.rfind(" t=");
  return at == std::string::npos ? "?" : line.substr(at + 3);
}

bool StandsAlone(const std::string& line) {
  const std::string kind = Kind(line);
  return kind == "#" || kind == "mode" || kind == "delay" || kind == "exit";
}

void Fold(const std::vector<std::string>& block, std::ostringstream& out) {
  // Two landmarks in a row leave nothing between them, and front() needs a line.
  if (block.empty()) return;
  std::map<std::string, int> kinds;
  uLong crc = crc32(0L, Z_NULL, 0);
  for (const std::string& line : block) {
    ++kinds[Kind(line)];
    crc = crc32(crc, reinterpret_cast<const Bytef*>(line.data()), static_cast<uInt>(line.size()));
    // The newline counts too, so "ab", "c" and "a", "bc" are different texts to the checksum.
    crc = crc32(crc, reinterpret_cast<const Bytef*>("\n"), 1);
  }
  out << "... " << block.size() << " lines (";
  const char* separator = "";
  for (const auto& [kind, count] : kinds) {
    out << separator << kind << " " << count;
    separator = ", ";
  }
  char crc_text[9];
  std::snprintf(crc_text, sizeof crc_text, "%08lx", static_cast<unsigned long>(crc));
  out << ") t=" << Time(block.front()) << ".." << Time(block.back()) << " crc " << crc_text << "\n";
}

}  // namespace

std::string SummariseTrace(const std::string& trace) {
  std::ostringstream out;
  std::vector<std::string> block;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    if (StandsAlone(line)) {
      // The open block goes out first, or its lines would be reported after the landmark that
      // followed them.
      Fold(block, out);
      block.clear();
      out << line << "\n";
      continue;
    }
    block.push_back(line);
    if (static_cast<int>(block.size()) == kSummaryBlockLines) {
      Fold(block, out);
      block.clear();
    }
  }
  Fold(block, out);
  return out.str();
}

}  // namespace intro
