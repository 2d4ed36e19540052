#include <gtest/gtest.h>

#include "platform/pc/dac.h"
#include "platform/pc/machine.h"
#include "platform/pc/ports.h"

namespace platform {
namespace {

class DacTest : public ::testing::Test {
 protected:
  void SetUp() override { PowerOn(0); }
};

TEST_F(DacTest, KeepsTheLowSixBitsOfEveryByte) {
  for (int value = 0; value < 256; ++value) {
    OutPort(kDacWriteIndexPort, 200);
    OutPort(kDacDataPort, static_cast<std::uint8_t>(value));
    OutPort(kDacDataPort, 0);
    OutPort(kDacDataPort, 0);
    ASSERT_EQ(dac.entries[200].red, value % 64) << value;
  }
}

TEST_F(DacTest, IndexMovesOnAfterBlueAndWrapsAt256) {
  OutPort(kDacWriteIndexPort, 255);
  for (std::uint8_t v : {1, 2, 3, 4, 5, 6}) OutPort(kDacDataPort, v);
  EXPECT_EQ(dac.entries[255], (DacColour{1, 2, 3}));
  EXPECT_EQ(dac.entries[0], (DacColour{4, 5, 6}));
}

TEST_F(DacTest, WritingTheIndexRestartsAtRed) {
  OutPort(kDacWriteIndexPort, 7);
  OutPort(kDacDataPort, 10);
  OutPort(kDacWriteIndexPort, 9);
  for (std::uint8_t v : {20, 21, 22}) OutPort(kDacDataPort, v);
  EXPECT_EQ(dac.entries[9], (DacColour{20, 21, 22}));
}

TEST(DacColourTest, WidensSixBitsToEight) {
  EXPECT_EQ(ToRgb({0, 0, 0}), 0x000000u);
  EXPECT_EQ(ToRgb({63, 42, 21}), 0xffaa55u);
}

}  // namespace
}  // namespace platform
