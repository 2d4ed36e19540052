// The trace of the whole show, folded, against the one kept beside this file.
// After a change meant to change what the show does, regenerate the fixtures
// with tools/update-golden-traces.sh and commit them with the change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/intro/sequence/show_run.h"
#include "tests/intro/sequence/trace_summary.h"

namespace intro {
namespace {

namespace fs = std::filesystem;

void CompareWithGolden(const ShowRun& run, const std::string& name) {
  const fs::path golden = fs::path(GOLDEN_DIR) / (name + ".summary");
  const std::string summary = SummariseTrace(run.trace);
  if (std::getenv("INTRO_UPDATE_GOLDEN_TRACES") != nullptr) {
    std::ofstream(golden, std::ios::binary) << summary;
    GTEST_SKIP() << "wrote " << golden;
  }
  std::ifstream file(golden, std::ios::binary);
  ASSERT_TRUE(file) << "no fixture " << golden << "; make it with tools/update-golden-traces.sh";
  std::istringstream got(summary);
  std::string want_line, got_line;
  for (int n = 1; std::getline(file, want_line); ++n) {
    ASSERT_TRUE(std::getline(got, got_line)) << "the trace ends before line " << n << " of " << golden;
    ASSERT_EQ(got_line, want_line) << "line " << n << " of " << golden
                                   << " (if the show was meant to change: tools/update-golden-traces.sh)";
  }
  EXPECT_FALSE(std::getline(got, got_line))
      << "the trace goes on past the end of " << golden << ": " << got_line;
}

TEST(GoldenTrace, WithTheShippedPicture) { CompareWithGolden(PlayIntro(true), "with_picture"); }

TEST(GoldenTrace, WithoutThePicture) { CompareWithGolden(PlayIntro(false), "without_picture"); }

}  // namespace
}  // namespace intro
