/*
 * Checks how help text is wrapped and where its overlay goes on the window. Wrapping is tested by
 * putting the lines together again. Placement without a text screen is compared with exact spots;
 * with one, the tests mostly count the used character cells the overlay would hide, so that any
 * equally good spot passes. WithText builds such a screen and Covered does the counting, with its
 * cell size fixed for a 960x720 picture at the window's origin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/overlay_layout.h"

namespace platform {
namespace {

TEST(WrapLinesTest, BreaksLongLinesAtSpacesAndKeepsEveryWord) {
  // 68 characters, so at 36 a line it must break at least once, which with the short line before
  // it makes three or more.
  const std::string chapters = "chapters: title, picture, swirl, prism, starfield, credits, farewell";
  const auto wrapped = WrapLines({"Space      pause, resume", chapters}, 36);
  ASSERT_GE(wrapped.size(), 3u);
  EXPECT_EQ(wrapped[0], "Space      pause, resume");
  std::string joined;
  for (std::size_t i = 1; i < wrapped.size(); ++i) {
    EXPECT_LE(wrapped[i].size(), 36u) << wrapped[i];
    if (i > 1) {
      EXPECT_EQ(wrapped[i].substr(0, 2), "  ") << wrapped[i];
      EXPECT_NE(wrapped[i][2], ' ') << wrapped[i];
    }
    // Takes off the two-space indent of continued lines and puts back the one space lost at each
    // break; the result equals the input only if no word was dropped, doubled or moved.
    joined += (i > 1 ? " " : "") + wrapped[i].substr(i > 1 ? 2 : 0);
  }
  EXPECT_EQ(joined, chapters);
}

TEST(WrapLinesTest, CutsAWordLongerThanALine) {
  // The indent counts towards the width: the first line holds four letters, each later one two
  // spaces and two letters.
  EXPECT_EQ(WrapLines({"abcdefghij"}, 4), (std::vector<std::string>{"abcd", "  ef", "  gh", "  ij"}));
}

TextScreen WithText(const std::vector<std::pair<int, std::string>>& rows) {
  TextScreen text;
  for (const auto& [row, line] : rows) {
    for (std::size_t i = 0; i < line.size(); ++i) text.characters[row * TextScreen::kColumns + i] = line[i];
  }
  // The cursor stands in the row after the last one listed, so text in row 0 puts it in row 1. Its
  // cell counts as in use, even when blank.
  text.cursor_row = rows.empty() ? 0 : rows.back().first + 1;
  return text;
}

// The text screen's cells in use under an overlay at `spot`, the picture
// filling 960x720 (12x28.8 pixels a cell).
int Covered(const TextScreen& text, OverlaySpot spot, int width, int height) {
  int covered = 0;
  for (int row = 0; row < TextScreen::kRows; ++row) {
    for (int column = 0; column < TextScreen::kColumns; ++column) {
      const bool in_use = text.characters[row * TextScreen::kColumns + column] != ' ' ||
                          (row == text.cursor_row && column == text.cursor_column);
      // Multiplied before dividing, so that rows of 28.8 pixels do not drift: row 1 runs from 28
      // to 57, and each row starts where the one above ends.
      const int left = column * 12, top = row * 720 / 25, bottom = (row + 1) * 720 / 25;
      // Edges that only touch do not overlap.
      if (in_use && left < spot.x + width && left + 12 > spot.x && top < spot.y + height && bottom > spot.y)
        ++covered;
    }
  }
  return covered;
}

TEST(PlaceOverlayTest, GoesIntoTheBlackAroundThePictureWhereItFits) {
  struct Case {
    const char* what;
    int output_width, output_height;
    Rect picture;
    int width, height;
    OverlaySpot spot;
  };
  // An overlay is centred across the black band it goes into: below, 32 rows from 992 and a height
  // of 28 give 992 + 2 = 994. In the last case the margin of 8 would push 236 rows past the bottom
  // of 240, so y comes down to 4.
  for (const Case& c : std::vector<Case>{
           // Full screen on 5:4: 32 rows of black above and below.
           {"below", 1280, 1024, {0, 32, 1280, 960}, 300, 28, {8, 994}},
           {"above when below is too low", 1280, 1000, {0, 38, 1280, 960}, 300, 30, {8, 4}},
           {"left on 16:9", 1600, 900, {200, 0, 1200, 900}, 180, 100, {10, 8}},
           {"the picture's corner when nothing fits", 960, 720, {0, 0, 960, 720}, 300, 28, {8, 8}},
           {"inside the output however large", 320, 240, {0, 0, 320, 240}, 300, 236, {8, 4}},
       }) {
    EXPECT_EQ(PlaceOverlay(c.output_width, c.output_height, c.picture, c.width, c.height, nullptr, 8), c.spot)
        << c.what;
  }
}

TEST(PlaceOverlayTest, OnATextScreenHidesAsFewCellsInUseAsItCan) {
  const Rect picture{0, 0, 960, 720};
  struct Case {
    const char* what;
    TextScreen text;
    int width, height;
  };
  std::vector<Case> cases = {
      {"a card on the first row", WithText({{0, "GRIITS TO KWOMPA"}}), 300, 28},
      {"greetings down to the last row but one",
       WithText({{0, "                griits"},
                 {6, "to          mivo"},
                 {7, "    krunt"},
                 {14, ".. ja muut..."},
                 {23, "                         dA enD"}}),
       300, 28},
      {"the keys over a text", WithText({{0, "GRIITS TO KWOMPA"}, {2, "line two"}}), 300, 220},
  };
  for (const Case& c : cases) {
    const OverlaySpot spot = PlaceOverlay(960, 720, picture, c.width, c.height, &c.text, 8);
    EXPECT_EQ(Covered(c.text, spot, c.width, c.height), 0) << c.what << " at " << spot.x << "," << spot.y;
  }
  // Below the text when nothing is hidden there either: the first card's
  // overlay is under its row and the cursor's.
  const OverlaySpot under_card = PlaceOverlay(960, 720, picture, 300, 28, &cases[0].text, 8);
  // The text is in row 0 and the cursor in row 1, so row 2 is the first free one: 57, plus the
  // margin of 8, is 65.
  EXPECT_EQ(under_card.y, 2 * 720 / 25 + 8);
}

TEST(PlaceOverlayTest, OnAFullTextScreenCoversTheFewestCells) {
  TextScreen text = WithText({});
  text.characters.fill('x');
  // The only gap: the right half of row 12, 480 pixels wide and from 345 to 374 high. An overlay
  // of 300x20 fits inside, so hiding nothing is possible, but only there.
  for (int column = 0; column < 40; ++column) text.characters[12 * TextScreen::kColumns + 40 + column] = ' ';
  // In the last row, away from the gap, where its cell would count as in use.
  text.cursor_row = 24;
  const OverlaySpot spot = PlaceOverlay(960, 720, {0, 0, 960, 720}, 300, 20, &text, 8);
  EXPECT_EQ(Covered(text, spot, 300, 20), 0) << spot.x << "," << spot.y;
}

}  // namespace
}  // namespace platform
