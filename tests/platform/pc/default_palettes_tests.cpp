/*
 * Compares chosen entries of the two power-on palettes, one for graphics and one for text, with
 * known colours. Components are the DAC's six-bit values, 0 to 63.
 */
#include <gtest/gtest.h>

#include "platform/pc/default_palettes.h"

namespace platform {
namespace {

struct Entry {
  int index;
  DacColour colour;
};

TEST(GraphicsDefaultPaletteTest, HoldsTheBiosColours) {
  // Entry 6 is brown, with green halved to 21, where the pattern of its neighbours would give a
  // dark yellow.
  const Entry expected[] = {
      {0, {0, 0, 0}},      {1, {0, 0, 42}},     {2, {0, 42, 0}},    {6, {42, 21, 0}},    {7, {42, 42, 42}},
      {15, {63, 63, 63}},  {16, {0, 0, 0}},     {23, {24, 24, 24}}, {31, {63, 63, 63}},  {32, {0, 0, 63}},
      {36, {63, 0, 63}},   {40, {63, 0, 0}},    {44, {63, 63, 0}},  {48, {0, 63, 0}},    {52, {0, 63, 63}},
      {55, {0, 16, 63}},   {56, {31, 31, 63}},  {80, {45, 45, 63}}, {103, {45, 49, 63}}, {104, {0, 0, 28}},
      {128, {14, 14, 28}}, {152, {20, 20, 28}}, {176, {0, 0, 16}},  {200, {8, 8, 16}},   {224, {11, 11, 16}},
      {246, {11, 13, 16}}, {247, {11, 12, 16}}, {248, {0, 0, 0}},   {255, {0, 0, 0}},
  };
  for (const Entry& e : expected) {
    EXPECT_EQ(GraphicsDefaultPalette()[e.index], e.colour) << "entry " << e.index;
  }
}

TEST(TextDefaultPaletteTest, HoldsTheSixtyFourEgaColours) {
  // The low three bits of an index add 42 to blue, green and red, the next three add 21. So 20,
  // binary 010100, is red 42 and green 21, and 63 is full white. Entry 64 lies past the colours
  // and is black.
  const Entry expected[] = {
      {0, {0, 0, 0}},     {1, {0, 0, 42}},    {7, {42, 42, 42}}, {20, {42, 21, 0}},
      {56, {21, 21, 21}}, {63, {63, 63, 63}}, {64, {0, 0, 0}},
  };
  for (const Entry& e : expected) {
    EXPECT_EQ(TextDefaultPalette()[e.index], e.colour) << "entry " << e.index;
  }
}

}  // namespace
}  // namespace platform
