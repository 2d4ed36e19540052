/*
 * Checks the "stride,limit" text: multiples of the stride below the limit are kept, and malformed
 * text gives no schedule.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/host_support/capture_schedule.h"

namespace platform {
namespace {

TEST(CaptureScheduleTest, ParsesStrideAndLimit) {
  const auto schedule = ParseCaptureSchedule("7,100");
  ASSERT_TRUE(schedule);
  EXPECT_TRUE(schedule->Keeps(0));
  EXPECT_TRUE(schedule->Keeps(98));
  EXPECT_FALSE(schedule->Keeps(97));
  EXPECT_FALSE(schedule->Keeps(105));  // a multiple, but past the limit
  // The limit is itself left out, so a limit of 0 is well formed but refuses even frame 0; a
  // stride of 0 is malformed.
  EXPECT_FALSE(ParseCaptureSchedule("1,0")->Keeps(0));
}

TEST(CaptureScheduleTest, RejectsMalformedText) {
  for (const std::string_view text :
       {"", "7", "7,", ",100", "0,100", "-1,100", "7,-1", "7,100,3", "7;100", "x,1"}) {
    EXPECT_EQ(ParseCaptureSchedule(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace platform
