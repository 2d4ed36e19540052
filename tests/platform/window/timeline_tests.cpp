#include <gtest/gtest.h>

#include "platform/player/play_time.h"
#include "platform/window/timeline.h"

namespace platform {
namespace {

// The picture 960x720 at (160, 40), as in a 1280x800 window.
constexpr Rect kFit{160, 40, 960, 720};

TEST(TimelineTest, LiesAlongThePicturesBottomAndReachesAboveIt) {
  const Rect bar = TimelineBar(kFit);
  EXPECT_EQ(bar.x, kFit.x);
  EXPECT_EQ(bar.width, kFit.width);
  EXPECT_EQ(bar.y + bar.height, kFit.y + kFit.height);
  EXPECT_GE(bar.height, 4);
  EXPECT_LE(bar.height, kFit.height / 50);
  const Rect reach = TimelineReach(kFit);
  EXPECT_EQ(reach.y + reach.height, bar.y + bar.height);
  EXPECT_GT(reach.height, bar.height);
  // In the smallest window the bar is still there to hit.
  EXPECT_GE(TimelineBar({0, 0, 320, 240}).height, 4);
}

TEST(TimelineTest, APlaceOnTheBarIsAFrameOfTheShowAndBack) {
  constexpr std::int64_t kFrames = 621;
  struct Case {
    int x;
    std::int64_t frame;
  };
  for (const Case& c :
       {Case{160, 0}, Case{0, 0},                                        // left of the picture: the start
        Case{160 + 480, 310}, Case{160 + 959, 620}, Case{1279, 620}}) {  // right of it: the last frame
    EXPECT_EQ(TimelineFrameAt(kFit, c.x, kFrames), c.frame) << c.x;
  }
  for (const std::int64_t frame : {0, 1, 155, 310, 620}) {
    EXPECT_EQ(TimelineFrameAt(kFit, TimelineColumnOf(kFit, frame, kFrames), kFrames), frame) << frame;
  }
  // A show not mapped: nothing to go to.
  EXPECT_EQ(TimelineFrameAt(kFit, 500, 0), 0);
}

TEST(TimelineTest, TheLabelNamesTheTimeAndTheChapter) {
  ShowMap map;
  map.chapters = {{"cards", 0, 0}, {"noise", 211, FrameTime(211)}};
  map.frames = 621;
  EXPECT_EQ(TimelineLabel(map, 0), "0:00.0  cards");
  EXPECT_EQ(TimelineLabel(map, 211), ClockText(FrameTime(211)) + "  noise");
  EXPECT_EQ(TimelineLabel(map, 210), ClockText(FrameTime(210)) + "  cards");
}

TEST(TimelineTest, WithinIsHalfOpen) {
  const Rect rect{10, 20, 5, 5};
  EXPECT_TRUE(Within(rect, 10, 20));
  EXPECT_TRUE(Within(rect, 14, 24));
  EXPECT_FALSE(Within(rect, 15, 24));
  EXPECT_FALSE(Within(rect, 14, 25));
  EXPECT_FALSE(Within(rect, 9, 20));
}

}  // namespace
}  // namespace platform
