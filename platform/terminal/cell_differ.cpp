/*
 * Turns a grid of cells into the escape sequences and UTF-8 that update the terminal. For each
 * cell to send, Emit has MoveTo and SetColours bring cursor and colours into place, then writes
 * the glyph. The tracked state carries over between calls, so the bytes must reach the terminal
 * complete and in order, unless Forget is called.
 */
#include "platform/terminal/cell_differ.h"

#include "platform/pc/cp437_unicode.h"

namespace platform {

void CellDiffer::Forget() {
  known_ = false;
  row_ = column_ = -1;
  ink_ = paper_ = -1;
  cursor_shown_ = -1;
}

void CellDiffer::MoveTo(int row, int column, std::string* out) {
  if (row == row_ && column == column_) return;
  // On the same row a relative move is enough: from column 4 to 9 it sends "\x1b[5C", and from 4
  // to 5 just "\x1b[C", as the count defaults to 1.
  if (row == row_ && column_ >= 0 && column > column_) {
    const int gap = column - column_;
    out->append("\x1b[");
    if (gap > 1) out->append(std::to_string(gap));
    out->push_back('C');
  } else {
    out->append("\x1b[");
    out->append(std::to_string(row + 1));
    out->push_back(';');
    out->append(std::to_string(column + 1));
    out->push_back('H');
  }
  row_ = row;
  column_ = column;
}

void CellDiffer::SetColours(const TerminalCell& cell, std::string* out) {
  // A blank shows only its paper, so it keeps whatever ink is set.
  const bool ink_changes = cell.glyph != U' ' && ink_ != cell.ink;
  const bool paper_changes = paper_ != cell.paper;
  if (!ink_changes && !paper_changes) return;
  out->append("\x1b[");
  if (ink_changes) AppendColourParameters(depth_, false, cell.ink, out);
  if (ink_changes && paper_changes) out->push_back(';');
  if (paper_changes) AppendColourParameters(depth_, true, cell.paper, out);
  out->push_back('m');
  if (ink_changes) ink_ = cell.ink;
  paper_ = cell.paper;
}

void CellDiffer::Emit(const CellGrid& next, std::string* out) {
  // A grid of another size follows a resize, after which nothing is known.
  if (next.columns != shown_.columns || next.rows != shown_.rows) Forget();
  const bool everything = !known_;
  for (int row = 0; row < next.rows; ++row) {
    for (int column = 0; column < next.columns; ++column) {
      const std::size_t index = static_cast<std::size_t>(row) * next.columns + column;
      const TerminalCell& cell = next.cells[index];
      // The cells of shown_ are read only when known_ is set, which also means that the sizes
      // match.
      if (!everything && cell == shown_.cells[index]) continue;
      MoveTo(row, column, out);
      SetColours(cell, out);
      AppendUtf8(cell.glyph, out);
      // Writing a glyph moves the cursor one column right, except in the last column, where it
      // stays.
      if (column + 1 < next.columns) ++column_;
    }
  }

  const bool cursor_visible = next.cursor_row >= 0;
  if (cursor_visible) MoveTo(next.cursor_row, next.cursor_column, out);
  // After Forget the -1 equals neither 0 nor 1, so the cursor's state is sent again.
  if (cursor_shown_ != int{cursor_visible}) {
    out->append(cursor_visible ? "\x1b[?25h" : "\x1b[?25l");
    cursor_shown_ = cursor_visible;
  }
  shown_ = next;
  known_ = true;
}

}  // namespace platform
