#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/vga_timing.h"
#include "platform/window/refresh_schedule.h"

namespace platform {
namespace {

using Clock = RefreshSchedule::Clock;
using std::chrono::nanoseconds;

const nanoseconds kVgaFrame(vga_timing::FrameStart(1));
constexpr nanoseconds kDrawing = std::chrono::milliseconds(3);

struct Shown {
  int frame;
  long long refresh;  // counted from the first refresh used
};

// 700 VGA frames on a display of `hz`, presented as the window does; with
// vsync the display's refreshes run at their own phase.
std::vector<Shown> Play(int hz, bool vsync) {
  const nanoseconds period(1'000'000'000 / hz);
  const Clock::time_point display_phase(nanoseconds(1'234'567));
  RefreshSchedule schedule(period);
  std::vector<Shown> shown;
  Clock::time_point first;
  for (int frame = 0; frame < 700; ++frame) {
    const Clock::time_point finished(kVgaFrame * (frame + 100));
    const auto refresh = schedule.RefreshFor(finished, kVgaFrame, kDrawing);
    if (!refresh) continue;
    // With vsync presenting returns at the display's own next refresh.
    Clock::time_point presented = *refresh;
    if (vsync)
      presented = display_phase + period * ((*refresh - display_phase + period - nanoseconds(1)) / period);
    schedule.Presented(presented, vsync);
    if (shown.empty()) first = presented;
    shown.push_back({frame, (presented - first + period / 2) / period});
  }
  return shown;
}

TEST(RefreshScheduleTest, SixtyHertzShowsANewFrameEachRefreshAndDropsEvenly) {
  for (const bool vsync : {false, true}) {
    const auto shown = Play(60, vsync);
    ASSERT_GT(shown.size(), 500u);
    for (std::size_t i = 1; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].refresh, shown[i - 1].refresh + 1)
          << "vsync " << vsync << ", frame " << shown[i].frame;
      // 70.086 frames into 60 refreshes: one dropped in six or seven.
      const int step = shown[i].frame - shown[i - 1].frame;
      EXPECT_TRUE(step == 1 || step == 2) << shown[i].frame;
      if (step == 2 && i >= 7) {
        int since_drop = 1;
        while (shown[i - since_drop].frame - shown[i - since_drop - 1].frame == 1) ++since_drop;
        EXPECT_GE(since_drop, 5) << "drops bunch up at frame " << shown[i].frame;
      }
    }
  }
}

TEST(RefreshScheduleTest, OneHundredFortyFourHertzShowsEveryFrameForTwoOrThreeRefreshes) {
  for (const bool vsync : {false, true}) {
    const auto shown = Play(144, vsync);
    ASSERT_EQ(shown.size(), 700u) << "vsync " << vsync;
    for (std::size_t i = 1; i < shown.size(); ++i) {
      const long long held = shown[i].refresh - shown[i - 1].refresh;
      EXPECT_TRUE(held == 2 || held == 3)
          << "vsync " << vsync << ", frame " << shown[i].frame << " held " << held;
    }
  }
}

}  // namespace
}  // namespace platform
