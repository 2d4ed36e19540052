#include <gtest/gtest.h>

#include <string>

#include "platform/pc/running_pc.h"
#include "platform/pc/runtime.h"
#include "platform/pc/text_render.h"
#include "platform/pc/text_screen.h"

namespace platform {
namespace {

std::string Row(int row) {
  return std::string(text_screen().characters.begin() + row * TextScreen::kColumns,
                     text_screen().characters.begin() + (row + 1) * TextScreen::kColumns);
}

std::string Padded(std::string text) { return text.append(TextScreen::kColumns - text.size(), ' '); }

class TextScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { PowerOn(0); }
};

TEST_F(TextScreenTest, WritesLinesFromTheTopAndLeavesTheCursorBelow) {
  WriteLine("GRIITS TO KWOMPA");
  EXPECT_EQ(Row(0), Padded("GRIITS TO KWOMPA"));
  EXPECT_EQ(text_screen().cursor_row, 1);
  EXPECT_EQ(text_screen().cursor_column, 0);
}

TEST_F(TextScreenTest, ALineEndOnTheBottomLineScrollsUp) {
  for (int i = 0; i < 26; ++i) WriteLine(std::to_string(i));
  // 26 line ends on 25 lines: two scrolls.
  EXPECT_EQ(Row(0), Padded("2"));
  EXPECT_EQ(Row(23), Padded("25"));
  EXPECT_EQ(Row(24), Padded(""));
  EXPECT_EQ(text_screen().cursor_row, 24);
}

TEST_F(TextScreenTest, LongTextWrapsToTheNextLine) {
  WriteText(std::string(81, 'x'));
  EXPECT_EQ(Row(0), std::string(80, 'x'));
  EXPECT_EQ(Row(1), Padded("x"));
}

TEST_F(TextScreenTest, ClearingBlanksAndHomesTheCursor) {
  WriteLine("abc");
  ClearScreen();
  EXPECT_EQ(Row(0), Padded(""));
  EXPECT_EQ(text_screen().cursor_row, 0);
}

// A host holding the last screen blinks its cursor cell by cell; the cell it
// draws must turn the screen drawn with the cursor into the one without, and
// back, on a character that reaches the cursor's lines and one that draws
// lines into the ninth column.
TEST_F(TextScreenTest, ACellDrawnWithOrWithoutTheCursorIsTheScreensOwn) {
  WriteLine("GRIITS TO KWOMPA");
  WriteText("_\xc4");
  Picture with_cursor, without_cursor;
  for (const int column : {0, 1}) {
    text_screen().cursor_row = 1;
    text_screen().cursor_column = column;
    RenderTextScreen(with_cursor, true);
    RenderTextScreen(without_cursor, false);
    ASSERT_NE(with_cursor.pixels, without_cursor.pixels);
    Picture blinked = with_cursor;
    RenderTextCell(blinked, text_screen(), CurrentTextColours(), 1, column, false);
    EXPECT_EQ(blinked.pixels, without_cursor.pixels) << "column " << column;
    RenderTextCell(blinked, text_screen(), CurrentTextColours(), 1, column, true);
    EXPECT_EQ(blinked.pixels, with_cursor.pixels) << "column " << column;
  }
}

}  // namespace
}  // namespace platform
