// Plays the intro program itself, headless with a trace, in a directory of
// its own, and reads back what it did.
#pragma once

#include <string>
#include <vector>

namespace intro {

struct ShowRun {
  int exit_code = -1;
  std::string trace;
  std::vector<std::string> lines;
};

// With or without the shipped picture beside the program; `options` are
// added to its command line.
ShowRun PlayIntro(bool with_picture, const std::string& options = "");

// The n-th field (from 0) of a trace line, split at spaces.
std::string Field(const std::string& line, int n);

// The modes of the trace's mode lines, in order: "13" or "03".
std::vector<std::string> Modes(const ShowRun& run);

}  // namespace intro
