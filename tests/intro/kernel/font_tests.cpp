/*
 * Checks the 6x6 glyph table and the two text renderers by reading back display memory. Cells and
 * glyphs are turned into strings of 36 marks, '#' for ink and '.' for none, so a drawn cell can be
 * compared with its table entry directly. Glyph 0 is the blank and 1 onwards are the letters from
 * "a". Most tests start from the fixture's cleared screen; the last compares DrawTitle with a
 * plain loop of charged stores, under start times of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "intro/kernel/data/font_table.h"
#include "intro/kernel/display.h"
#include "intro/kernel/font.h"
#include "platform/pc/clock.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/running_pc.h"
#include "tests/intro/graphics_mode_test.h"
#include "tests/platform/pc/observed_stores.h"

namespace intro {
namespace {

using platform::display_memory;
using platform::virtual_clock;

// Checked against the table in the first test; the ink counts and the timing below rest on it.
constexpr int kAInk = 21;  // ink pixels of "a"

class FontTest : public GraphicsModeTest {
 protected:
  // Addresses memory as the segment does: x = 320 is the start of the next row, and offsets wrap
  // at 65536, so (0, 205) is byte 64.
  static std::uint8_t At(int x, int y) { return display_memory()[static_cast<std::uint16_t>(y * 320 + x)]; }
  static bool Blank() {
    return std::all_of(display_memory().begin(), display_memory().end(),
                       [](std::uint8_t b) { return b == 0; });
  }
  // The 36 bytes of the cell at (x, y), 0 where nothing was written.
  static std::string Cell(int x, int y) {
    std::string cell;
    for (int r = 0; r < kGlyphSize; ++r) {
      for (int c = 0; c < kGlyphSize; ++c) cell += At(x + c, y + r) != 0 ? '#' : '.';
    }
    return cell;
  }
  static std::string Glyph(int glyph) {
    std::string cell;
    for (int k = 0; k < kGlyphBytes; ++k) cell += FontTable[glyph][k] != 0 ? '#' : '.';
    return cell;
  }
};

TEST_F(FontTest, GlyphsKeepTheirSeparatingColumnExceptX) {
  for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
    bool column_five = false;
    for (int r = 0; r < kGlyphSize; ++r) {
      // Table bytes are 0 or 1, since the ink colour is made by adding to them, as in the
      // reference loop at the end.
      for (int c = 0; c < kGlyphSize; ++c) ASSERT_LE(FontTable[glyph][r * 6 + c], 1) << glyph;
      column_five |= FontTable[glyph][r * 6 + 5] != 0;
    }
    // Column 5 is the gap between letters; "x", glyph 24, is the one letter with ink in it.
    EXPECT_EQ(column_five, glyph == 'x' - 'a' + 1) << glyph;
  }
  EXPECT_EQ(Glyph(0), std::string(36, '.'));
  EXPECT_EQ(Glyph('v' - 'a' + 1),
            "#...#."
            ".#..#."
            "..#.#."
            "...##."
            "....#."
            "....#.");
  const std::string a = Glyph(1);
  EXPECT_EQ(std::count(a.begin(), a.end(), '#'), kAInk);
}

TEST_F(FontTest, SchemeOneHasEachRenderersOwnColourAndEveryOtherSchemeColour31) {
  struct Case {
    bool title;
    std::int16_t scheme;
    std::uint8_t ink;
  };
  for (const Case& c : {Case{true, 1, 131}, Case{true, 2, 31}, Case{true, 0, 31}, Case{true, -1, 31},
                        Case{false, 1, 246}, Case{false, 2, 31}, Case{false, 0, 31}, Case{false, -1, 31}}) {
    SCOPED_TRACE(testing::Message() << (c.title ? "title" : "message") << " scheme " << c.scheme);
    // Several cases in a row expect colour 31 at the same place, so without clearing, a call that
    // drew nothing would pass on the pixels left by the one before.
    display_memory().fill(0);
    (c.title ? DrawTitle : DrawMessage)(40, 20, c.scheme, "a");
    // Column 1 of the top row is ink in "a".
    EXPECT_EQ(At(41, 20), c.ink);
    EXPECT_EQ(std::count(display_memory().begin(), display_memory().end(), c.ink), kAInk);
  }
}

TEST_F(FontTest, CellsAdvanceSixColumnsAndOnlyInkIsWritten) {
  // The ground is neither 0 nor the ink 31, so a renderer that stored the empty pixels too would
  // be caught.
  display_memory().fill(7);
  DrawTitle(10, 30, 2, "kode@and@gfx@@by");
  const std::string text = "kode@and@gfx@@by";
  for (std::size_t n = 0; n < text.size(); ++n) {
    // '@' lies outside a to z and cannot index the table by the letter formula; it stands for the
    // blank cell.
    std::string expected = text[n] == '@' ? std::string(36, '.') : Glyph(text[n] - 'a' + 1);
    std::string drawn;
    for (int r = 0; r < 6; ++r) {
      for (int c = 0; c < 6; ++c) {
        const std::uint8_t b = At(10 + 6 * static_cast<int>(n) + c, 30 + r);
        ASSERT_TRUE(b == 7 || b == 31);
        drawn += b == 31 ? '#' : '.';
      }
    }
    EXPECT_EQ(drawn, expected) << "cell " << n;
  }
  EXPECT_EQ(At(9, 30), 7);
  // The text has 16 characters, so x = 106 is the first column after its last cell.
  EXPECT_EQ(At(10 + 6 * 16, 30), 7);
}

TEST_F(FontTest, CharactersOutsideTheAlphabetRepeatTheGlyphBefore) {
  // '?' selects no glyph of its own, so the "a" chosen before it is drawn a second time.
  DrawTitle(0, 0, 1, "a?b");
  EXPECT_EQ(Cell(0, 0), Glyph(1));
  EXPECT_EQ(Cell(6, 0), Glyph(1));
  EXPECT_EQ(Cell(12, 0), Glyph(2));
  display_memory().fill(0);
  DrawTitle(0, 0, 1, "? a");  // nothing selected yet: the blank
  EXPECT_EQ(Cell(0, 0), Glyph(0));
  EXPECT_EQ(Cell(6, 0), Glyph(0));
  EXPECT_EQ(Cell(12, 0), Glyph(1));
}

TEST_F(FontTest, ColumnsPastTheRightEdgeLandOnTheNextRow) {
  // Columns 0 to 3 land on x 316 to 319; columns 4 and 5 have offsets 320 and 321, which are x 0
  // and 1 one row down.
  DrawTitle(316, 0, 1, "a");
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(At(316 + c, r) != 0, FontTable[1][r * 6 + c] != 0) << r << "," << c;
    EXPECT_EQ(At(0, r + 1) != 0, FontTable[1][r * 6 + 4] != 0) << r;
    EXPECT_EQ(At(1, r + 1), 0) << r;
  }
  // The total shows that no ink was lost or put elsewhere.
  EXPECT_EQ(std::count(display_memory().begin(), display_memory().end(), 131), kAInk);
}

TEST_F(FontTest, LoopEndsThatWrapPast32767DrawNothing) {
  struct Case {
    std::int16_t x, y;
    bool draws;
  };
  // The last column is x + 5 in 16 bits: 32762 gives 32767 and draws, while 32763 wraps to -32768,
  // below the start, and the loop never runs. Rows behave the same. Negative starts do not wrap
  // and do draw.
  for (const Case& c :
       {Case{32762, 0, true}, Case{32763, 0, false}, Case{32767, 0, false}, Case{0, 32762, true},
        Case{0, 32763, false}, Case{-32768, 0, true}, Case{-5, -5, true}}) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
    display_memory().fill(0);
    const platform::Nanoseconds before = virtual_clock().now;
    DrawMessage(c.x, c.y, 1, "ab");
    EXPECT_EQ(!Blank(), c.draws);
    // Time is charged per store, so an unmoved clock shows that nothing was stored, not merely
    // that zeros were.
    EXPECT_EQ(virtual_clock().now > before, c.draws);
  }
}

TEST_F(FontTest, EmptyTextDrawsNothingAndLongTextStopsAfter255Characters) {
  DrawTitle(0, 0, 1, "");
  EXPECT_TRUE(Blank());
  const platform::Nanoseconds before = virtual_clock().now;
  DrawTitle(0, 0, 1, std::string(300, 'a'));
  // Time is measured because the long text runs on over lower rows, where cells can cover one
  // another and a count of pixels would fall short. 255 characters of 21 ink pixels are 5355
  // stores.
  EXPECT_EQ(virtual_clock().now - before, 255 * kAInk * platform::kDisplayAccessNs)
      << "one store per ink pixel";
}

// A cell's ink stored in one step between the beam's deadlines is its
// charged stores one by one, from any moment and across the end of the
// segment.
TEST(FontStores, ACellsInkIsItsChargedStoresOneByOne) {
  // The reference for DrawTitle in scheme 1. It takes letters a to z only, as it has no rule for
  // other characters.
  const auto one_by_one = [](std::int16_t x, std::int16_t y, std::string_view text) {
    std::int16_t column_offset = 0;
    for (const char character : text) {
      const std::uint8_t* pixels = FontTable[character - 'a' + 1];
      int k = 0;
      for (int r = y; r < y + kGlyphSize; ++r) {
        for (int c = x; c < x + kGlyphSize; ++c, ++k) {
          if (pixels[k] != 0) {
            // The cast wraps the offset to the segment, and 1 + 130 gives the title's ink, 131.
            platform::WriteDisplay(static_cast<std::uint16_t>(320 * r + c + column_offset),
                                   static_cast<std::uint8_t>(pixels[k] + 130));
          }
        }
      }
      column_offset = static_cast<std::int16_t>(column_offset + kGlyphSize);
    }
  };
  // An ordinary place, one across the right edge, one whose rows from 205 on wrap to the segment's
  // start, and one with negative coordinates, where offset -643 becomes 64893.
  const struct { std::int16_t x, y; } places[] = {{10, 10}, {316, 100}, {0, 202}, {-3, -2}};
  for (const auto& p : places) {
    for (const platform::Nanoseconds start : platform::StartsAroundDeadlines(platform::kDisplayAccessNs)) {
      SCOPED_TRACE(::testing::Message() << p.x << "," << p.y << " from " << start);
      const platform::ObservedStores expected =
          platform::ObserveStores(start, [&] { one_by_one(p.x, p.y, "wax"); });
      const platform::ObservedStores actual =
          platform::ObserveStores(start, [&] { DrawTitle(p.x, p.y, 1, "wax"); });
      platform::ExpectSameStores(actual, expected);
    }
  }
}

}  // namespace
}  // namespace intro
