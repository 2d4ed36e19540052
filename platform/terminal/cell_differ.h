// The terminal's screen as a grid of character cells, and what to send to
// turn the screen as it was last sent into a new grid: only the cells that
// differ, with a colour change only where the colour changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/terminal_colours.h"

namespace platform {

struct TerminalCell {
  char32_t glyph = U' ';
  std::uint32_t ink = 0;    // 0xRRGGBB; of no account under a blank
  std::uint32_t paper = 0;  // 0xRRGGBB
  bool operator==(const TerminalCell&) const = default;
};

struct CellGrid {
  int columns = 0;
  int rows = 0;
  std::vector<TerminalCell> cells;  // row by row
  int cursor_row = -1;              // -1: the cursor is hidden
  int cursor_column = 0;

  void Resize(int c, int r) {
    columns = c;
    rows = r;
    cells.assign(static_cast<std::size_t>(c) * r, TerminalCell{});
  }
  TerminalCell& at(int row, int column) { return cells[static_cast<std::size_t>(row) * columns + column]; }
};

// Expects line wrap off: a cell written in the last column leaves the cursor
// there.
class CellDiffer {
 public:
  explicit CellDiffer(ColourDepth depth) : depth_(depth) {}

  // Appends what turns the screen as last sent into `next`; everything when
  // the screen is unknown or `next` has another size.
  void Emit(const CellGrid& next, std::string* out);

  // The screen's content, colours and cursor are unknown from now on (a
  // resize, a clear, output from someone else).
  void Forget();

 private:
  void MoveTo(int row, int column, std::string* out);
  void SetColours(const TerminalCell& cell, std::string* out);

  ColourDepth depth_;
  CellGrid shown_;
  bool known_ = false;
  // The terminal's state as far as it is known; -1 where it is not.
  int row_ = -1, column_ = -1;
  std::int64_t ink_ = -1, paper_ = -1;
  int cursor_shown_ = -1;
};

}  // namespace platform
