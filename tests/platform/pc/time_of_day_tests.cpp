/*
 * Checks the conversions between timer ticks, nanoseconds and time of day; only the tests that
 * call TicksAt need PowerOn, which sets the tick count at time 0.
 */
#include <gtest/gtest.h>

#include "platform/pc/running_pc.h"
#include "platform/pc/time_of_day.h"

namespace platform {
namespace {

int Hundredths(const TimeOfDay& t) {
  return ((t.hours * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
}

TEST(TimeOfDayTest, HundredthsMoveInStepsOfFiveOrSix) {
  for (std::uint32_t tick = 0; tick < 20000; ++tick) {
    const int step = Hundredths(TimeOfDayFromTicks(tick + 1)) - Hundredths(TimeOfDayFromTicks(tick));
    ASSERT_TRUE(step == 5 || step == 6) << "tick " << tick << " step " << step;
  }
}

TEST(TimeOfDayTest, TicksComeAbout18Point2TimesASecond) {
  EXPECT_EQ(TickStart(0), 0);
  EXPECT_EQ(TickStart(1), 54925402);
  // Rounded up to a whole tick: an hour is about 65543.4 ticks. Rounding down would make a start
  // time read back as just before itself.
  EXPECT_EQ(TicksFromTimeOfDay({1, 0, 0, 0}), 65544u);
}

TEST(TimeOfDayTest, AStartTimeReadsBackAtTimeZero) {
  PowerOn(TicksFromTimeOfDay({12, 0, 0, 0}));
  const TimeOfDay t = TimeOfDayFromTicks(TicksAt(0));
  EXPECT_EQ(t.hours, 12);
  EXPECT_EQ(t.minutes, 0);
  EXPECT_EQ(t.seconds, 0);
  EXPECT_LE(t.hundredths, 5);
}

TEST(TimeOfDayTest, TheDayWrapsAtMidnight) {
  PowerOn(kTicksPerDay - 1);
  EXPECT_EQ(TicksAt(TickStart(1)), 0u);
}

}  // namespace
}  // namespace platform
