// The 80x25 colour text screen of mode 03h with its cursor, as the console
// writes to it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

struct TextScreen {
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr std::uint8_t kBlank = ' ';
  static constexpr std::uint8_t kNormalAttribute = 0x07;  // light grey on black

  using Cells = std::array<std::uint8_t, kColumns * kRows>;

  Cells characters = Filled(kBlank);
  Cells attributes = Filled(kNormalAttribute);
  int cursor_row = 0;
  int cursor_column = 0;

  static constexpr Cells Filled(std::uint8_t value) {
    Cells cells{};
    cells.fill(value);
    return cells;
  }
};

// Blanks every cell and puts the cursor at the top-left corner.
void ClearTextScreen();
// Writes characters at the cursor, moving on to the next line past column 79.
void WriteText(std::string_view text);
// Carriage return and line feed; on the bottom line the screen scrolls up.
void WriteLineEnd();

}  // namespace platform
