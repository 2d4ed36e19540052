/*
 * Checks that WallPacer divides virtual time by the speed, counting from the first Due after a
 * restart or a jump back.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/host_support/wall_pacer.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

TEST(WallPacerTest, KeepsVirtualTimeAtTheChosenSpeedCountedFromARestart) {
  WallPacer pacer;
  const Nanoseconds second = 1'000'000'000;
  for (const double speed : {1.0, 2.0, 8.0, 0.125}) {
    pacer.Restart(speed);
    const auto start = pacer.Due(40 * second);  // counted afresh: due now
    EXPECT_LE(start, WallPacer::WallClock::now());
    // A tenth of a virtual second takes 100 ms at speed 1, 12.5 ms at 8 and 800 ms at 0.125.
    EXPECT_EQ(pacer.Due(40 * second + second / 10) - start,
              std::chrono::nanoseconds(static_cast<std::int64_t>(100'000'000 / speed)))
        << speed;
    EXPECT_EQ(pacer.WallDuration(milliseconds(80)),
              std::chrono::nanoseconds(static_cast<std::int64_t>(80e6 / speed)));
  }
}

TEST(WallPacerTest, AJumpBackInVirtualTimeStartsTheCountAgain) {
  WallPacer pacer;
  const auto first = pacer.Due(90'000'000'000);
  // A show played again from power-on: time 0 is not due 90 s ago.
  const auto again = pacer.Due(0);
  // With the old count kept, `again` would lie 90 s before `first`.
  EXPECT_GE(again, first);
}

}  // namespace
}  // namespace platform
