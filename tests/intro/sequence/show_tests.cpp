// The whole show, played by the program itself.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/intro/sequence/show_run.h"

namespace intro {
namespace {

// The CRC-32 the trace gives a text screen whose top row is `top_row`.
std::string TextScreenCrc(const std::string& top_row) {
  std::string characters(2000, ' ');
  characters.replace(0, top_row.size(), top_row);
  const auto crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(characters.data()), 2000);
  char text[9];
  std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(crc));
  return text;
}

long long Microseconds(const std::string& line) { return std::stoll(line.substr(line.rfind(" t=") + 3)); }

TEST(WholeShow, EndsWithTheFarewellInTextModeWithinThreeMinutes) {
  const ShowRun run = PlayIntro(true);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(Modes(run), (std::vector<std::string>{"13", "13", "13", "03"}));
  ASSERT_FALSE(run.lines.empty());
  const std::string& exit = run.lines.back();
  EXPECT_EQ(Field(exit, 0) + " " + Field(exit, 1), "exit 0");
  EXPECT_EQ(Field(exit, 2), TextScreenCrc("GRIITS TO KWOMPA")) << "the farewell alone on the top row";
  EXPECT_GE(Microseconds(exit), 60'000'000);
  EXPECT_LE(Microseconds(exit), 180'000'000);
}

// The keyboard port is read once a frame: 280 swirl frames, 250 prism frames
// (none in its melt), 5500 starfield frames, then the credits. The mode lines
// tell which scene ended: the prism and the starfield switch to 13h first.
TEST(WholeShow, EscEndsEachSceneAsThatSceneSays) {
  const struct {
    const char* scene;
    int from_read;
    std::vector<std::string> modes;
  } cases[] = {
      {"swirl", 100, {"13", "03"}},
      {"prism", 280 + 100, {"13", "13", "03"}},
      {"starfield, Esc held since the prism's melt", 280 + 250 + 1, {"13", "13", "13"}},
      {"starfield", 280 + 250 + 1000, {"13", "13", "13"}},
      {"credits", 280 + 250 + 5500 + 200, {"13", "13", "13", "03"}},
  };
  for (const auto& c : cases) {
    const ShowRun run = PlayIntro(true, "--press-esc " + std::to_string(c.from_read));
    EXPECT_EQ(run.exit_code, 1) << c.scene;
    EXPECT_EQ(Modes(run), c.modes) << c.scene;
    ASSERT_FALSE(run.lines.empty()) << c.scene;
    const std::string& exit = run.lines.back();
    EXPECT_EQ(Field(exit, 0) + " " + Field(exit, 1), "exit 1") << c.scene;
    int key_reads = 0;
    for (const auto& line : run.lines) key_reads += Field(line, 0) == "key";
    EXPECT_EQ(key_reads, c.from_read) << c.scene << ": the show ends at the first read that sees Esc";
    if (c.modes.back() == "03") {
      EXPECT_EQ(Field(exit, 2), TextScreenCrc("")) << c.scene << ": no farewell";
    }
  }
}

}  // namespace
}  // namespace intro
