/*
 * Runs the built program through the shell in a scratch folder, loads its trace while that folder
 * object is still alive, and keeps the text both whole and split into lines. Field and Modes pick
 * words out of those lines.
 */
#include "tests/intro/sequence/show_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"

namespace intro {
namespace {

namespace fs = std::filesystem;

}  // namespace

ShowRun PlayIntro(bool with_picture, const std::string& options) {
  const testing_support::ScratchFolder scratch("intro_show");
  const std::string& dir = scratch.path();
  if (with_picture) fs::copy_file(SHIPPED_PICTURE, fs::path(dir) / "kuva1.pcx");
  // The shell splits options into arguments, and the cd happens in its process, so the test's own
  // directory stays put.
  const std::string command =
      "cd '" + dir + "' && '" INTRO_PROGRAM "' --headless --trace trace.txt " + options + " >output.txt 2>&1";
  const int status = std::system(command.c_str());
  ShowRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.trace = testing_support::ReadFile(scratch / "trace.txt");
  std::istringstream in(run.trace);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  return run;
}

// An n past the last field gives the last one, since a failed read leaves field as it was.
std::string Field(const std::string& line, int n) {
  std::istringstream in(line);
  std::string field;
  for (int i = 0; i <= n; ++i) in >> field;
  return field;
}

std::vector<std::string> Modes(const ShowRun& run) {
  std::vector<std::string> modes;
  for (const auto& line : run.lines) {
    if (Field(line, 0) == "mode") modes.push_back(Field(line, 1));
  }
  return modes;
}

}  // namespace intro
