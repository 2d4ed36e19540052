/*
 * Checks the table from key names to the PC keyboard's set one scan codes, with 0 for a name that
 * has none.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "platform/pc/pc_keys.h"

namespace platform {
namespace {

TEST(PcKeysTest, KeysMapToTheirSetOneCodes) {
  const struct {
    std::string_view name;
    // Keys that differ only by a prefix byte on the wire share a code here: ArrowUp and Numpad8
    // are both 0x48, Enter and NumpadEnter both 0x1c.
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
  for (const auto& c : cases) EXPECT_EQ(ScanCodeOfKey(c.name), c.scan_code) << c.name;
}

}  // namespace
}  // namespace platform
