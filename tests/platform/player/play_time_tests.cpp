#include <gtest/gtest.h>

#include "platform/pc/vga_timing.h"
#include "platform/player/play_time.h"

namespace platform {
namespace {

ShowMap TwoChapters() {
  ShowMap map;
  map.chapters = {{"one", 0, 0}, {"two", 700, FrameTime(700)}};
  map.frames = 1000;
  map.length = FrameTime(1000);
  return map;
}

TEST(PlayTimeTest, ReadsSecondsMinutesAndChapters) {
  const ShowMap map = TwoChapters();
  struct Case {
    const char* text;
    bool end;
    std::int64_t frame;
  };
  for (const Case& c : {
           Case{"0", false, 0}, Case{"40", false, FrameAt(40'000'000'000)},
           Case{"40.5", false, FrameAt(40'500'000'000)}, Case{"1:05", false, FrameAt(65'000'000'000)},
           Case{"0:07.25", false, FrameAt(7'250'000'000)}, Case{"one", false, 0},
           Case{"one", true, 700},                            // an end is the chapter's end
           Case{"two", false, 700}, Case{"two", true, 1000},  // the last chapter ends with the show
       }) {
    const auto frame = FrameNamed(c.text, map, c.end);
    ASSERT_TRUE(frame.has_value()) << c.text;
    EXPECT_EQ(*frame, c.frame) << c.text;
  }
}

TEST(PlayTimeTest, RefusesWhatIsNeitherATimeNorAChapter) {
  const ShowMap map = TwoChapters();
  for (const char* text : {"", "three", "-1", "1:5", "1:60", ":05", "1:", "4O", "1e3", "inf", "nan", "0x10",
                           "1:05:00", " 40", "40 ", "One", "99999999x", "1:99"}) {
    EXPECT_FALSE(FrameNamed(text, map, false).has_value()) << text;
  }
}

// However far past the end a time is, it is a time: past the end.
TEST(PlayTimeTest, AnyTimePastTheEndIsPastTheEnd) {
  const ShowMap map = TwoChapters();
  for (const char* text : {"86400", "86401", "99999999", "99999999999999999999999", "1440:00",
                           "99999999:59.5", "86401.123456789"}) {
    const auto frame = FrameNamed(text, map, true);
    ASSERT_TRUE(frame.has_value()) << text;
    EXPECT_GE(*frame, map.frames) << text;
  }
}

TEST(PlayTimeTest, FramesAndClockTextAgreeWithTheBeam) {
  EXPECT_EQ(FrameAt(0), 0);
  EXPECT_EQ(FrameAt(FrameTime(350)), 350);
  EXPECT_EQ(FrameAt(FrameTime(350) - 1), 349);
  EXPECT_EQ(FramesIn(5), 350);  // 5 s at 70.086 Hz
  EXPECT_EQ(ClockText(0), "0:00.0");
  // Rounded to the tenth: --from 20 starts the frame the beam is in at
  // 0:20, which began 10 ms before.
  EXPECT_EQ(ClockText(65'340'000'000), "1:05.3");
  EXPECT_EQ(ClockText(65'390'000'000), "1:05.4");
  EXPECT_EQ(ClockText(92'368'186'000), "1:32.4");
  EXPECT_EQ(ClockText(FrameTime(FrameAt(20'000'000'000))), "0:20.0");
  EXPECT_EQ(ClockText(59'960'000'000), "1:00.0");
}

}  // namespace
}  // namespace platform
