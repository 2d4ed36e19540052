/*
 * Checks the sine and cosine tables, which divide the circle into 256 steps and scale the values
 * to 128. One test compares chosen angles, one checks the symmetries over the whole tables, and
 * one looks up an angle beyond 255.
 */
#include <gtest/gtest.h>

#include "intro/globals.h"
#include "intro/kernel/trig.h"
#include "platform/pc/running_pc.h"

namespace intro {
namespace {

class TrigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PowerOn(0);
    BuildTrigTables();
  }
};

TEST_F(TrigTest, TellingValues) {
  // Values are rounded to the nearest integer, not truncated: at index 6 the sine is 18.8 and the
  // table holds 19.
  struct Case {
    int index, sine, cosine;
  };
  const Case cases[] = {{0, 0, 128},    {1, 3, 128},     {2, 6, 128},    {3, 9, 128},    {6, 19, 127},
                        {16, 49, 118},  {32, 91, 91},    {43, 111, 63},  {64, 128, 0},   {96, 91, -91},
                        {128, 0, -128}, {160, -91, -91}, {192, -128, 0}, {224, -91, 91}, {255, -3, 128}};
  for (const Case& c : cases) {
    EXPECT_EQ(SinLookup(static_cast<std::uint8_t>(c.index)), c.sine) << c.index;
    EXPECT_EQ(CosLookup(static_cast<std::uint8_t>(c.index)), c.cosine) << c.index;
  }
}

TEST_F(TrigTest, TablesKeepTheRelationsOfSineAndCosine) {
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(globals().CosineTable[i], globals().SineTable[(i + 64) % 256]) << i;
    EXPECT_EQ(globals().SineTable[(i + 128) % 256], -globals().SineTable[i]) << i;
    if (i <= 128) {
      EXPECT_EQ(globals().SineTable[128 - i], globals().SineTable[i]) << i;
    }
    // Rounding makes the peak flat: index 61 gives 127.65 and so 128, while index 60 gives 127.4
    // and so 127.
    const bool sine_top = i >= 61 && i <= 67, sine_bottom = i >= 189 && i <= 195;
    EXPECT_EQ(globals().SineTable[i] == 128, sine_top) << i;
    EXPECT_EQ(globals().SineTable[i] == -128, sine_bottom) << i;
    EXPECT_EQ(globals().CosineTable[i] == 128, i <= 3 || i >= 253) << i;
  }
}

TEST_F(TrigTest, AnglesAreTakenModulo256) {
  // 259 - 256 = 3, so the values of index 3 are expected.
  const int angle = 259;
  EXPECT_EQ(SinLookup(static_cast<std::uint8_t>(angle)), 9);
  EXPECT_EQ(CosLookup(static_cast<std::uint8_t>(angle)), 128);
}

}  // namespace
}  // namespace intro
