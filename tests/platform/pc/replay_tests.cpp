// Shows played one after another in one process, each on a machine powered
// on afresh, against the traces of fresh processes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "intro/sequence/sequence.h"
#include "miniintro/miniintro.h"
#include "platform/pc/headless_host.h"
#include "platform/pc/machine.h"
#include "platform/pc/show_runner.h"
#include "platform/pc/trace.h"
#include "tests/platform/show_folder_test.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ReplayTest : public ShowFolderTest {
 protected:
  // The trace of `program` run headless in a process of its own.
  std::string FreshProcessTrace(const std::string& program, const std::string& name) {
    const std::string path = name + "-process.trace";
    const std::string command = program + " --headless --trace " + path + " > /dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status)) << command;
    return ReadFile(path);
  }

  // The trace of `show` played in this process, from power-on, as the
  // headless runner plays it.
  std::string InProcessTrace(Show show, const std::string& name, int run) {
    const std::string path = name + "-" + std::to_string(run) + ".trace";
    ShowRunner runner(show, TicksFromTimeOfDay(kReproducibleStartTime));
    std::FILE* stream = std::fopen(path.c_str(), "w");
    EXPECT_NE(stream, nullptr) << path;
    StartTrace(stream, name);
    HeadlessHost host;
    PlayOn(runner, host);
    std::fclose(stream);
    return ReadFile(path);
  }
};

TEST_F(ReplayTest, EachShowPlayedAgainInOneProcessTracesAsAFreshProcess) {
  const std::string miniintro = FreshProcessTrace(MINIINTRO_PROGRAM, "miniintro");
  const std::string intro = FreshProcessTrace(INTRO_PROGRAM, "intro");
  ASSERT_GT(miniintro.size(), 200u);
  ASSERT_GT(intro.size(), 1000u);

  EXPECT_EQ(InProcessTrace(miniintro::RunMiniIntro, "miniintro", 1), miniintro);
  EXPECT_EQ(InProcessTrace(miniintro::RunMiniIntro, "miniintro", 2), miniintro);
  EXPECT_EQ(InProcessTrace(intro::RunIntro, "intro", 3), intro);
  EXPECT_EQ(InProcessTrace(intro::RunIntro, "intro", 4), intro);
}

}  // namespace
}  // namespace platform
