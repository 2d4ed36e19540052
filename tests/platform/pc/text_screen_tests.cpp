#include <gtest/gtest.h>

#include <string>

#include "platform/pc/machine.h"
#include "platform/pc/runtime.h"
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

}  // namespace
}  // namespace platform
