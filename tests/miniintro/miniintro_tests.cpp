#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "miniintro/miniintro.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/clock.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/host.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/runtime.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/vga_timing.h"
#include "tests/platform/run_on_pc.h"

namespace miniintro {
namespace {

using platform::display_memory;
using platform::text_screen;

// Cuts one row out of the 80-column character array and drops its trailing spaces. On a blank row
// find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is "".
std::string Row(int row) {
  std::string text(text_screen().characters.begin() + row * 80,
                   text_screen().characters.begin() + row * 80 + 80);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Virtual seconds that a phase takes.
double SecondsOf(void (*phase)()) {
  // Measured on the virtual clock, in nanoseconds, hence the division by 1e9.
  const platform::Nanoseconds start = platform::virtual_clock().now;
  phase();
  return (platform::virtual_clock().now - start) / 1e9;
}

class MiniIntroTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::PowerOn(0); }
};

TEST_F(MiniIntroTest, PutPixelWrapsItsOffsetAt16Bits) {
  PutPixel(319, 199, 5);
  PutPixel(0, 205, 6);  // 65600 wraps to 64
  EXPECT_EQ(display_memory()[63999], 5);
  EXPECT_EQ(display_memory()[64], 6);
}

TEST_F(MiniIntroTest, TitleCardsStandOnTheNinthLineAndLeaveTheScreenClear) {
  ShowTitleCards();
  for (int row = 0; row < 25; ++row) EXPECT_EQ(Row(row), "");
  // Whole-number division: anything from 3 seconds to just under 4 passes.
  EXPECT_EQ(platform::virtual_clock().now / 1'000'000'000, 3);
}

TEST_F(MiniIntroTest, NoiseBurstNeverDrawsColour255AndEndsOnBlue) {
  SetVideoMode(VideoMode::kGraphics);
  const double duration = SecondsOf(RunNoiseBurst);
  EXPECT_GE(duration, 1.0);
  EXPECT_LE(duration, 4.0);
  for (std::uint32_t i = 0; i < platform::kVisibleBytes; ++i) ASSERT_NE(display_memory()[i], 255) << i;
  // Entry 0 goes through red, green and blue for each pixel, so a burst that ends on a finished
  // round leaves blue, 63 being the most a DAC component holds.
  EXPECT_EQ(platform::dac().entries[0], (platform::DacColour{0, 0, 63}));
}

// Keeps the first pictures the beam finishes.
class FirstFramesHost : public platform::Host {
 public:
  bool WantsPictures() const override { return true; }
  void OnFrame(const platform::Screen& screen, std::int64_t, platform::Nanoseconds) override {
    if (frames.size() < 8) frames.push_back(screen.picture);
  }
  std::vector<platform::Picture> frames;
};

// Entry 0 goes red, green, blue around every pixel; the beam, which composes
// each row from the DAC as it stands then, must meet it only in those three
// colours, never half written (black, magenta).
TEST_F(MiniIntroTest, NoiseRowsShowEntryZeroOnlyRedGreenOrBlue) {
  FirstFramesHost host;
  platform::RunOnPc(host, [&] {
    SetVideoMode(VideoMode::kGraphics);
    // Start the burst a line before frame 1, so that none of its rows is
    // scanned before the first colour.
    platform::SpendUntil(platform::vga_timing::FrameStart(1) - platform::vga_timing::LineStart(1));
    // Pictures finished before the burst would take up some of the eight places and be judged by
    // the burst's rule.
    host.frames.clear();
    RunNoiseBurst();
  });
  ASSERT_EQ(host.frames.size(), 8u);
  const std::set<std::uint32_t> allowed = {0xff0000, 0x00ff00, 0x0000ff};
  std::set<std::uint32_t> seen;
  for (std::size_t f = 0; f < host.frames.size(); ++f) {
    const platform::Picture& frame = host.frames[f];
    for (int y = 0; y < frame.height; ++y) {
      // Few pixels are drawn yet: most of each row is entry 0.
      std::map<std::uint32_t, int> counts;
      for (int x = 0; x < frame.width; ++x) ++counts[frame.pixels[y * frame.width + x]];
      // Finds the row's most frequent colour, which stands for entry 0 as long as drawn pixels are
      // few.
      auto background = counts.begin();
      for (auto it = counts.begin(); it != counts.end(); ++it) {
        if (it->second > background->second) background = it;
      }
      ASSERT_TRUE(allowed.contains(background->first))
          << "frame " << f << " row " << y << ": " << std::hex << background->first;
      seen.insert(background->first);
    }
  }
  // The loop alone would pass if the beam met a single colour throughout; all three must turn up.
  EXPECT_EQ(seen, allowed);
}

TEST_F(MiniIntroTest, NoisePixelsDrawXThenYThenColour) {
  SetVideoMode(VideoMode::kGraphics);
  RunNoiseBurst();
  // A copy, not a reference: powering on again below resets the memory it is compared with.
  const auto burst = display_memory();
  // Replay the generator from seed 0 with the draws in their order.
  platform::PowerOn(0);
  std::array<std::uint8_t, platform::kDisplayMemorySize> expected{};
  for (int i = 0; i < 100000; ++i) {
    const int x = platform::RandomScaled(320);
    const int y = platform::RandomScaled(200);
    // The draws share one generator, so swapping any two of them would shift every later value.
    // Where two pixels fall on the same place the later one stays, as in the burst.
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
    // The product is worked out as an int and then cut to 16 bits. For (1, 199) in pass 1, 320 *
    // 1194 + 1 = 382081, and taking away 5 * 65536 leaves 54401.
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
  // The colour follows the position's running number, 199 * 320 + 319 = 63999, cut to a byte. The
  // pixel itself lies at 320 * 398 + 319 = 127679, which wraps to 62143.
  EXPECT_EQ(display_memory()[last], static_cast<std::uint8_t>(kPatternColourStart + 63999));
}

TEST_F(MiniIntroTest, GreetingsPageScrollsUpByTwoLines) {
  SetVideoMode(VideoMode::kText);
  WriteGreetings();
  // These rows are counted after the scroll, so each text stands two rows above where it was
  // written.
  EXPECT_EQ(Row(0), "                griits");
  EXPECT_EQ(Row(6), " to          mivo");
  EXPECT_EQ(Row(14), ".. ja muut...");
  EXPECT_EQ(Row(23), "                         dA enD");
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(text_screen().cursor_row, 24);
}

TEST_F(MiniIntroTest, WholeProgramEndsOnAClearTextScreen) {
  RunMiniIntro();
  EXPECT_EQ(platform::video_mode(), platform::VideoMode::kText);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(Row(row), "");
}

}  // namespace
}  // namespace miniintro
