// The palette's writes in words, as the page gives them to a screen reader:
// the entries named as the marks have them, the lines as the strip has them.
#include <gtest/gtest.h>

#include <bitset>
#include <initializer_list>
#include <string>
#include <vector>

#include "miniintro/miniintro.h"
#include "platform/pc/time_of_day.h"
#include "platform/runner/play_show.h"
#include "platform/runner/show_runner.h"
#include "platform/xray/xray_text.h"
#include "tests/platform/xray/xray_taker.h"

namespace platform {
namespace {

// A frame whose writes are one to each of `entries`, on line 10.
XrayFrame WritingTo(std::initializer_list<int> entries) {
  XrayFrame xray;
  xray.events_gathered = true;
  for (const int entry : entries) {
    xray.written.set(entry);
    ++xray.dac_writes;
    BeamLineWrites& line = xray.lines[10 - kFirstBeamLine];
    ++line.writes;
    line.entries.set(entry);
  }
  return xray;
}

TEST(XrayPaletteWritesTest, NamesTheEntriesWrittenRunsOfThreeOrMoreAsRanges) {
  const struct {
    std::initializer_list<int> entries;
    std::string said;
  } cases[] = {
      {{0}, "1 palette write to 1 entry: 0"},
      {{3, 4}, "2 palette writes to 2 entries: 3, 4"},
      {{0, 5, 6, 7, 8, 9, 200}, "7 palette writes to 7 entries: 0, 5-9, 200"},
      {{1, 2, 3, 5, 6, 255}, "6 palette writes to 6 entries: 1-3, 5, 6, 255"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> said = XrayPaletteWrites(WritingTo(c.entries));
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[0], c.said);
    EXPECT_EQ(said[1], "in the blank before the frame: none");
    EXPECT_EQ(said[2], "while the beam drew the frame: " + std::to_string(c.entries.size()) + " write" +
                           (c.entries.size() == 1 ? "" : "s") + ", lines 10 to 10, on 1 of them");
  }
  std::bitset<256> all;
  all.set();
  XrayFrame fade = WritingTo({});
  fade.written = all;
  fade.dac_writes = 256;
  EXPECT_EQ(XrayPaletteWrites(fade)[0], "256 palette writes to 256 entries: 0-255");
}

TEST(XrayPaletteWritesTest, SaysWhenThereWereNoneOrTheyWereNotGathered) {
  EXPECT_EQ(XrayPaletteWrites(WritingTo({})), std::vector<std::string>{"no palette writes"});
  XrayFrame ungathered;
  EXPECT_EQ(XrayPaletteWrites(ungathered),
            std::vector<std::string>{"this frame's palette writes: not gathered"});
}

// Well into miniintro's noise burst entry 0 alone is written, on every
// visible line and in the blank before: what the page's test finds there.
TEST(XrayPaletteWritesTest, MiniintrosNoiseBurstWritesEntryZeroOnEveryLine) {
  XrayTaker taker("noise", 21);
  ShowRunner runner(miniintro::RunMiniIntro, TicksFromTimeOfDay(kReproducibleStartTime));
  PlayOn(runner, taker);
  ASSERT_TRUE(taker.first);
  const XrayFrame& xray = taker.xrays.at(*taker.first + 20);
  const std::vector<std::string> said = XrayPaletteWrites(xray);
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[0], std::to_string(xray.dac_writes) + " palette writes to 1 entry: 0");
  EXPECT_TRUE(said[1].starts_with("in the blank before the frame: ")) << said[1];
  EXPECT_TRUE(said[1].ends_with(" writes, lines -49 to -1, on 49 of them")) << said[1];
  EXPECT_TRUE(said[2].starts_with("while the beam drew the frame: ")) << said[2];
  EXPECT_TRUE(said[2].ends_with(" writes, lines 0 to 399, on 400 of them")) << said[2];
}

}  // namespace
}  // namespace platform
