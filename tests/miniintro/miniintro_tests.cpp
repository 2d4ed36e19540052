#include <gtest/gtest.h>

#include <array>
#include <string>

#include "miniintro/miniintro.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/clock.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/machine.h"
#include "platform/pc/runtime.h"
#include "platform/pc/text_screen.h"

namespace miniintro {
namespace {

using platform::display_memory;
using platform::text_screen;

std::string Row(int row) {
  std::string text(text_screen.characters.begin() + row * 80, text_screen.characters.begin() + row * 80 + 80);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Virtual seconds that a phase takes.
double SecondsOf(void (*phase)()) {
  const platform::Nanoseconds start = platform::virtual_clock.now;
  phase();
  return (platform::virtual_clock.now - start) / 1e9;
}

class MiniIntroTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::PowerOn(0); }
};

TEST_F(MiniIntroTest, PutPixelWrapsItsOffsetAt16Bits) {
  PutPixel(319, 199, 5);
  PutPixel(0, 205, 6);  // 65600 wraps to 64
  EXPECT_EQ(display_memory[63999], 5);
  EXPECT_EQ(display_memory[64], 6);
}

TEST_F(MiniIntroTest, TitleCardsStandOnTheNinthLineAndLeaveTheScreenClear) {
  ShowTitleCards();
  for (int row = 0; row < 25; ++row) EXPECT_EQ(Row(row), "");
  EXPECT_EQ(platform::virtual_clock.now / 1'000'000'000, 3);
}

TEST_F(MiniIntroTest, NoiseBurstNeverDrawsColour255AndEndsOnBlue) {
  SetVideoMode(VideoMode::kGraphics);
  const double duration = SecondsOf(RunNoiseBurst);
  EXPECT_GE(duration, 1.0);
  EXPECT_LE(duration, 4.0);
  for (std::uint32_t i = 0; i < platform::kVisibleBytes; ++i) ASSERT_NE(display_memory[i], 255) << i;
  EXPECT_EQ(platform::dac.entries[0], (platform::DacColour{0, 0, 63}));
}

TEST_F(MiniIntroTest, NoisePixelsDrawXThenYThenColour) {
  SetVideoMode(VideoMode::kGraphics);
  RunNoiseBurst();
  const auto burst = display_memory;
  // Replay the generator from seed 0 with the draws in their order.
  platform::PowerOn(0);
  std::array<std::uint8_t, platform::kDisplayMemorySize> expected{};
  for (int i = 0; i < 100000; ++i) {
    const int x = platform::RandomScaled(320);
    const int y = platform::RandomScaled(200);
    expected[320 * y + x] = static_cast<std::uint8_t>(platform::RandomScaled(255));
    if (i == 0) {
      EXPECT_EQ(320 * y + x, 6 * 320) << "the first pixel is (0, 6)";
    }
  }
  EXPECT_TRUE(burst == expected);
}

TEST_F(MiniIntroTest, PatternRowsFollowTheFactorTable) {
  const struct {
    int x, y, pass, row;
    std::uint16_t offset;
  } cases[] = {
      {1, 199, 1, 1194, 54401}, {5, 40, 1, 280, 24069},  {8, 29, 1, 203, 64968},
      {2, 2, 2, 14, 4482},      {1, 199, 2, 398, 61825}, {3, 16, 1, 0, 3},
  };
  for (const auto& c : cases) {
    const std::int16_t row =
        PatternRow(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), c.pass);
    EXPECT_EQ(row, c.row) << c.x << "," << c.y << " pass " << c.pass;
    EXPECT_EQ(static_cast<std::uint16_t>(320 * row + c.x), c.offset) << c.x << "," << c.y;
  }
}

TEST_F(MiniIntroTest, PatternLastsOneToFourSecondsAndColoursByPosition) {
  SetVideoMode(VideoMode::kGraphics);
  const double duration = SecondsOf(RunRowPattern);
  EXPECT_GE(duration, 1.0);
  EXPECT_LE(duration, 4.0);
  // Position (319, 199) is the last one drawn: 319 * 199 leaves 9, doubled to
  // 18, which reads factor 2, so it lands on row 398, wrapped.
  const std::uint16_t last = static_cast<std::uint16_t>(320 * PatternRow(319, 199, 2) + 319);
  EXPECT_EQ(display_memory[last], static_cast<std::uint8_t>(kPatternColourStart + 63999));
}

TEST_F(MiniIntroTest, GreetingsPageScrollsUpByTwoLines) {
  SetVideoMode(VideoMode::kText);
  WriteGreetings();
  EXPECT_EQ(Row(0), "                griits");
  EXPECT_EQ(Row(6), " to          mivo");
  EXPECT_EQ(Row(14), ".. ja muut...");
  EXPECT_EQ(Row(23), "                         dA enD");
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(text_screen.cursor_row, 24);
}

TEST_F(MiniIntroTest, WholeProgramEndsOnAClearTextScreen) {
  RunMiniIntro();
  EXPECT_EQ(platform::video_mode, platform::VideoMode::kText);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(Row(row), "");
}

}  // namespace
}  // namespace miniintro
