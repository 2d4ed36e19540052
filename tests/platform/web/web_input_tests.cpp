/*
 * Checks two small translations from text: browser key names to PC scan codes, and a
 * "stride,limit" pair to the rule that says which frames are captured. Both are plain tables of
 * input and expected result, with bad input included.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/host_support/capture_schedule.h"
#include "platform/web/dom_scancodes.h"

namespace platform {
namespace {

// Keys that share a code on the PC give the same byte, with no sign of an extended key: ArrowUp
// and Numpad8 are both 0x48. Names are case-sensitive, and 0 stands for no key.
TEST(DomScanCodesTest, KeysMapToTheirSetOneCodes) {
  const struct {
    std::string_view code;
    std::uint8_t scan_code;
  } cases[] = {
      {"Escape", 0x01},
      {"Digit1", 0x02},
      {"Digit0", 0x0b},
      {"KeyQ", 0x10},
      {"KeyA", 0x1e},
      {"KeyM", 0x32},
      {"Space", 0x39},
      {"Enter", 0x1c},
      {"F1", 0x3b},
      {"F10", 0x44},
      {"F11", 0x57},
      {"F12", 0x58},
      {"ArrowUp", 0x48},
      {"Numpad8", 0x48},
      {"Delete", 0x53},
      {"NumpadEnter", 0x1c},
      {"ControlRight", 0x1d},
      {"AltRight", 0x38},
      {"ShiftRight", 0x36},
      // Keys the PC keyboard lacks, and names that are no key.
      {"MetaLeft", 0},
      {"F13", 0},
      {"", 0},
      {"escape", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PcScanCodeOfDomCode(c.code), c.scan_code) << c.code;
}

TEST(CaptureScheduleTest, ParsesStrideAndLimit) {
  const auto schedule = ParseCaptureSchedule("7,100");
  ASSERT_TRUE(schedule);
  EXPECT_TRUE(schedule->Keeps(0));
  // 98 is 14 times 7 and below 100; 97 is below it too but no multiple.
  EXPECT_TRUE(schedule->Keeps(98));
  EXPECT_FALSE(schedule->Keeps(97));
  EXPECT_FALSE(schedule->Keeps(105));  // a multiple, but past the limit
  // The limit itself is excluded, so a limit of 0 is valid and keeps nothing, while a stride of 0
  // is refused below.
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
