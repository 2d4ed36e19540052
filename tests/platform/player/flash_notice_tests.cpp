/*
 * Checks that FlashNotice finds the named chapter in a show map and gives the frames and text of
 * the warning ahead of it, or nothing when the map lacks that chapter.
 */
#include <gtest/gtest.h>

#include "platform/player/flash_notice.h"
#include "platform/player/play_time.h"

namespace platform {
namespace {

ShowMap MapWithNoiseAt(std::int64_t frame) {
  ShowMap map;
  map.chapters = {{"cards", 0, 0}, {"noise", frame, FrameTime(frame)}, {"pattern", frame + 88, 0}};
  map.frames = frame + 400;
  return map;
}

TEST(FlashNoticeTest, StandsForTheSecondsBeforeTheFlashingChapter) {
  const std::int64_t before = FramesIn(kFlashNoticeSeconds);
  struct Case {
    std::int64_t noise;
    std::int64_t first;
  };
  // With 210 frames of notice, noise at 211 puts the start at frame 1; noise at 100 would put it
  // at -110, so it is held at 0.
  for (const Case& c : {Case{211, 1}, Case{1000, 1000 - before}, Case{100, 0}}) {  // early: from the start
    const auto notice = FlashNotice(MapWithNoiseAt(c.noise), "noise");
    ASSERT_TRUE(notice.has_value()) << c.noise;
    EXPECT_EQ(notice->first, c.first) << c.noise;
    EXPECT_EQ(notice->end, c.noise) << c.noise;
    EXPECT_EQ(notice->line, "warning: the whole screen flashes from " + ClockText(FrameTime(c.noise)));
  }
}

TEST(FlashNoticeTest, NoneForAChapterTheShowDoesNotHave) {
  EXPECT_FALSE(FlashNotice(MapWithNoiseAt(211), "strobe").has_value());
}

}  // namespace
}  // namespace platform
