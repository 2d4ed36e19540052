// A program run in this process as its command line would run it, with
// `arguments` as its argv (the program's own name first).
#pragma once

#include <string>
#include <vector>

#include "platform/command_line/program.h"

namespace testing_support {

inline int RunProgramWith(std::vector<std::string> arguments, const platform::ShowProgram& program) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  return platform::RunProgram(static_cast<int>(argv.size()), argv.data(), program);
}

}  // namespace testing_support
