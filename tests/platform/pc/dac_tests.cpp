/*
 * Writes palette colours through the DAC's index and data ports and reads the entries back from
 * the machine's state. A colour is three data writes, red, green and blue, and it reaches its
 * entry only with the third, so the tests send whole triples except where a part of one is the
 * point.
 */
#include <gtest/gtest.h>

#include "platform/pc/dac.h"
#include "platform/pc/ports.h"
#include "platform/pc/running_pc.h"

namespace platform {
namespace {

class DacTest : public ::testing::Test {
 protected:
  void SetUp() override { PowerOn(0); }
};

TEST_F(DacTest, KeepsTheLowSixBitsOfEveryByte) {
  // Values from 64 up wrap: 64 is kept as 0 and 255 as 63. The two zeros complete the colour,
  // without which entry 200 would not change.
  for (int value = 0; value < 256; ++value) {
    OutPort(kDacWriteIndexPort, 200);
    OutPort(kDacDataPort, static_cast<std::uint8_t>(value));
    OutPort(kDacDataPort, 0);
    OutPort(kDacDataPort, 0);
    ASSERT_EQ(dac().entries[200].red, value % 64) << value;
  }
}

TEST_F(DacTest, IndexMovesOnAfterBlueAndWrapsAt256) {
  OutPort(kDacWriteIndexPort, 255);
  for (std::uint8_t v : {1, 2, 3, 4, 5, 6}) OutPort(kDacDataPort, v);
  EXPECT_EQ(dac().entries[255], (DacColour{1, 2, 3}));
  EXPECT_EQ(dac().entries[0], (DacColour{4, 5, 6}));
}

TEST_F(DacTest, AnEntryTakesItsWholeColourWhenBlueArrives) {
  OutPort(kDacWriteIndexPort, 4);
  for (std::uint8_t v : {63, 0, 0}) OutPort(kDacDataPort, v);
  ASSERT_EQ(dac().entries[4], (DacColour{63, 0, 0}));
  // Green after red: the entry stays red until the third byte, never black
  // (red 0 alone) or yellow (green 63 alone).
  OutPort(kDacWriteIndexPort, 4);
  OutPort(kDacDataPort, 0);
  EXPECT_EQ(dac().entries[4], (DacColour{63, 0, 0})) << "after red";
  OutPort(kDacDataPort, 63);
  EXPECT_EQ(dac().entries[4], (DacColour{63, 0, 0})) << "after green";
  OutPort(kDacDataPort, 0);
  EXPECT_EQ(dac().entries[4], (DacColour{0, 63, 0})) << "after blue";
}

TEST_F(DacTest, WritingTheIndexDropsAHalfWrittenColourAndRestartsAtRed) {
  const DacColour before = dac().entries[7];
  OutPort(kDacWriteIndexPort, 7);
  OutPort(kDacDataPort, 10);
  OutPort(kDacDataPort, 11);
  OutPort(kDacWriteIndexPort, 9);
  for (std::uint8_t v : {20, 21, 22}) OutPort(kDacDataPort, v);
  EXPECT_EQ(dac().entries[7], before);
  EXPECT_EQ(dac().entries[9], (DacColour{20, 21, 22}));
}

TEST(DacColourTest, WidensSixBitsToEight) {
  // 63 becomes 255, and the others scale exactly: 42 * 255 / 63 = 170 (aa), 21 * 255 / 63 = 85
  // (55).
  EXPECT_EQ(ToRgb({0, 0, 0}), 0x000000u);
  EXPECT_EQ(ToRgb({63, 42, 21}), 0xffaa55u);
}

}  // namespace
}  // namespace platform
