// The events of a trace file as the tests look at them: each line's kind and
// virtual time, the header line left out.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "platform/pc/virtual_clock.h"

namespace intro {

struct TraceLine {
  std::string kind;
  platform::Nanoseconds at;
};

inline std::vector<TraceLine> ReadTraceLines(const std::string& path) {
  std::vector<TraceLine> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    lines.push_back({line.substr(0, line.find(' ')), std::stoll(line.substr(line.rfind("t=") + 2)) * 1000});
  }
  return lines;
}

}  // namespace intro
