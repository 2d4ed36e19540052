/*
 * Lays out either the graphics picture or the text screen on a grid of terminal cells. Both
 * drawing functions blank the whole grid first, so nothing of the previous frame remains around a
 * smaller picture, then centre their content and write only inside the grid's bounds.
 */
#include "platform/terminal/terminal_layout.h"

#include <algorithm>

#include "platform/pc/cp437_unicode.h"
#include "platform/pc/text_screen.h"

namespace platform {
namespace {

constexpr char32_t kUpperHalfBlock = U'\u2580';

void Blank(CellGrid* grid) {
  std::fill(grid->cells.begin(), grid->cells.end(), TerminalCell{});
  // Row -1 means no cursor. Graphics leave it so; DrawTextScreen() sets a position only when the
  // cursor lies in the part shown.
  grid->cursor_row = -1;
  grid->cursor_column = 0;
}

}  // namespace

GridSize GridFor(int columns, int rows) {
  // The lower bound of 1 keeps a zero or negative size from giving an empty grid.
  constexpr int kMaxColumns = 4 * 320, kMaxRows = 4 * 240 / 2;
  return {std::clamp(columns, 1, kMaxColumns), std::clamp(rows, 1, kMaxRows)};
}

PictureArea FitPicture(int columns, int rows) {
  PictureArea area;
  // Rows count double, as each holds two dots. For 80 x 24 cells, 24 * 2 * 4 / 3 = 64 dots wide
  // and 48 high, so left is 8 and top is 0.
  area.width = std::max(0, std::min(columns, rows * 2 * 4 / 3));
  area.height = area.width * 3 / 4;
  area.left = (columns - area.width) / 2;
  // An odd height still takes up a whole last row, hence the rounding up.
  area.top = (rows - (area.height + 1) / 2) / 2;
  return area;
}

void DrawGraphicsPicture(const Picture& picture, ColourDepth depth, CellGrid* grid) {
  Blank(grid);
  const PictureArea area = FitPicture(grid->columns, grid->rows);
  // A grid one column wide gets here with a height of 0, since 1 * 3 / 4 rounds down, and stays
  // blank.
  if (area.width == 0 || area.height == 0) return;
  // Each dot samples the picture at its own centre.
  auto dot = [&](int x, int y) {
    // For 320 pixels on 64 dots, dot 0 reads pixel 2 and dot 63 pixel 317; 2 * x + 1 stays below 2
    // * width, so the index never leaves the picture.
    const int px = (2 * x + 1) * picture.width / (2 * area.width);
    const int py = (2 * y + 1) * picture.height / (2 * area.height);
    const std::uint32_t rgb = picture.pixels[static_cast<std::size_t>(py) * picture.width + px];
    switch (depth) {
      case ColourDepth::k256: return Dithered256Colour(rgb, x, y);
      case ColourDepth::k16: return Dithered16Colour(rgb, x, y);
      case ColourDepth::kTrueColour: break;
    }
    return rgb;
  };
  for (int y = 0; y < area.height; y += 2) {
    for (int x = 0; x < area.width; ++x) {
      const std::uint32_t upper = dot(x, y);
      // With an odd height the last row has no lower dot and gets black there.
      const std::uint32_t lower = y + 1 < area.height ? dot(x, y + 1) : 0;
      TerminalCell& cell = grid->at(area.top + y / 2, area.left + x);
      // A cell of one colour is a blank on that paper: a third of the bytes.
      cell = upper == lower ? TerminalCell{U' ', 0, lower} : TerminalCell{kUpperHalfBlock, upper, lower};
    }
  }
}

void DrawTextScreen(const TextScreen& text_screen, const TextColours& colours, CellGrid* grid) {
  Blank(grid);
  const int left = std::max(0, (grid->columns - TextScreen::kColumns) / 2);
  const int top = std::max(0, (grid->rows - TextScreen::kRows) / 2);
  const int columns = std::min(TextScreen::kColumns, grid->columns);
  const int rows = std::min(TextScreen::kRows, grid->rows);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // The stride is the full screen's width even when fewer columns are shown.
      const int index = row * TextScreen::kColumns + column;
      const std::uint8_t attribute = text_screen.attributes[index];
      // Bit 7 blinks the character rather than brightening the paper.
      grid->at(top + row, left + column) = {Cp437ToUnicode(text_screen.characters[index]),
                                            colours[attribute & 0x0f], colours[(attribute >> 4) & 0x07]};
    }
  }
  if (text_screen.cursor_row < rows && text_screen.cursor_column < columns) {
    grid->cursor_row = top + text_screen.cursor_row;
    grid->cursor_column = left + text_screen.cursor_column;
  }
}

}  // namespace platform
