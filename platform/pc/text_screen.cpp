/*
 * Edits the attached machine's text cells and cursor, charging virtual time for characters written
 * and for clearing. The cursor is left on a real cell, because WriteText wraps right after filling
 * column 79 and LineFeed scrolls instead of leaving the bottom row.
 */
#include "platform/pc/text_screen.h"

#include <algorithm>

#include "platform/pc/clock.h"
#include "platform/pc/costs.h"

namespace platform {

namespace {

void ScrollUp() {
  auto& s = text_screen();
  constexpr int kWidth = TextScreen::kColumns;
  // Copying forward works on these overlapping ranges because the target starts before the source.
  std::copy(s.characters.begin() + kWidth, s.characters.end(), s.characters.begin());
  std::copy(s.attributes.begin() + kWidth, s.attributes.end(), s.attributes.begin());
  std::fill(s.characters.end() - kWidth, s.characters.end(), TextScreen::kBlank);
  std::fill(s.attributes.end() - kWidth, s.attributes.end(), TextScreen::kNormalAttribute);
}

void LineFeed() {
  if (text_screen().cursor_row == TextScreen::kRows - 1) {
    ScrollUp();
  } else {
    ++text_screen().cursor_row;
  }
}

}  // namespace

void ClearTextScreen() {
  text_screen().characters.fill(TextScreen::kBlank);
  text_screen().attributes.fill(TextScreen::kNormalAttribute);
  text_screen().cursor_row = 0;
  text_screen().cursor_column = 0;
  Spend(TextScreen::kColumns * TextScreen::kRows * kDisplayAccessNs);
}

void WriteText(std::string_view text) {
  for (const char c : text) {
    const int cell = text_screen().cursor_row * TextScreen::kColumns + text_screen().cursor_column;
    // Each character is one word (character and attribute) in text memory.
    Spend(kDisplayAccessNs);
    // Control characters get no special treatment: a newline is stored as a cell like any other,
    // so line ends go through WriteLineEnd.
    text_screen().characters[cell] = static_cast<std::uint8_t>(c);
    text_screen().attributes[cell] = TextScreen::kNormalAttribute;
    if (++text_screen().cursor_column == TextScreen::kColumns) {
      text_screen().cursor_column = 0;
      LineFeed();
    }
  }
}

void WriteLineEnd() {
  text_screen().cursor_column = 0;
  LineFeed();
}

}  // namespace platform
