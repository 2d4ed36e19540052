/*
 * Breaks overlay text into lines that fit a given width and picks the spot where the finished
 * overlay hides least. WindowHost::LayOutOverlay calls WrapLines first, renders the result, then
 * passes its scaled size to PlaceOverlay. PlaceOverlay tries the black margins and, failing those,
 * scores candidate spots on a text screen with CoveredCells, which relies on CellInUse. No state
 * is kept between calls.
 */
#include "platform/window/overlay_layout.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace platform {

std::vector<std::string> WrapLines(const std::vector<std::string>& lines, int columns) {
  constexpr std::string_view kContinued = "  ";
  // At least one character must fit after the two-space indent, or a continued line would never
  // get shorter and the loop would not end.
  columns = std::max(columns, static_cast<int>(kContinued.size()) + 1);
  std::vector<std::string> wrapped;
  for (const std::string& line : lines) {
    std::string rest = line;
    bool first = true;
    while (true) {
      const std::string piece = first ? rest : std::string(kContinued) + rest;
      if (static_cast<int>(piece.size()) <= columns) {
        wrapped.push_back(piece);
        break;
      }
      // The search includes index `columns` itself, since a space there leaves exactly `columns`
      // characters before it. "pause the show" at 9 columns is cut at index 9, giving "pause the"
      // and then "  show".
      std::size_t cut = piece.rfind(' ', columns);
      // A space at the very start or within the indent is no use as a break, so the word is split
      // at `columns` instead.
      if (cut == std::string::npos || cut <= (first ? 0 : kContinued.size())) cut = columns;
      wrapped.push_back(piece.substr(0, cut));
      const std::size_t next = piece.find_first_not_of(' ', cut);
      if (next == std::string::npos) break;
      rest = piece.substr(next);
      first = false;
    }
  }
  return wrapped;
}

namespace {

bool CellInUse(const TextScreen& text, int row, int column) {
  if (row == text.cursor_row && column == text.cursor_column) return true;
  const int cell = row * TextScreen::kColumns + column;
  const std::uint8_t character = text.characters[cell];
  const bool blank = character == ' ' || character == 0 || character == 0xff;
  // Mask 0x70 keeps the background colour bits only; the foreground colour and the top bit don't
  // make a blank cell count.
  return !blank || (text.attributes[cell] & 0x70) != 0;
}

// The last row in use, plus one; 0 for an empty screen.
int TextRowsInUse(const TextScreen& text) {
  for (int row = TextScreen::kRows - 1; row >= 0; --row) {
    for (int column = 0; column < TextScreen::kColumns; ++column) {
      if (CellInUse(text, row, column)) return row + 1;
    }
  }
  return 0;
}

// The cells in use that an overlay at `spot` covers.
int CoveredCells(const TextScreen& text, Rect picture, OverlaySpot spot, int width, int height) {
  int covered = 0;
  for (int row = 0; row < TextScreen::kRows; ++row) {
    const int top = picture.y + row * picture.height / TextScreen::kRows;
    const int bottom = picture.y + (row + 1) * picture.height / TextScreen::kRows;
    // Edges that merely touch are no overlap. Each row's bottom is computed as the next row's top,
    // so rounding leaves no gaps.
    if (bottom <= spot.y || top >= spot.y + height) continue;
    for (int column = 0; column < TextScreen::kColumns; ++column) {
      const int left = picture.x + column * picture.width / TextScreen::kColumns;
      const int right = picture.x + (column + 1) * picture.width / TextScreen::kColumns;
      if (right <= spot.x || left >= spot.x + width) continue;
      covered += CellInUse(text, row, column) ? 1 : 0;
    }
  }
  return covered;
}

}  // namespace

OverlaySpot PlaceOverlay(int output_width, int output_height, Rect picture, int width, int height,
                         const TextScreen* text, int inset) {
  const int below = output_height - (picture.y + picture.height);
  const int right = output_width - (picture.x + picture.width);
  const auto inside = [&](OverlaySpot spot) {
    // The outer max wins when the overlay is larger than the output: it then starts at 0 and runs
    // off the far edge.
    return OverlaySpot{std::max(0, std::min(spot.x, output_width - width)),
                       std::max(0, std::min(spot.y, output_height - height))};
  };
  const OverlaySpot corner = inside({picture.x + inset, picture.y + inset});
  // Centred in the margin: with a picture ending at row 650 of 700 and an overlay 40 high, `below`
  // is 50 and y is 655.
  if (below >= height) return inside({corner.x, picture.y + picture.height + (below - height) / 2});
  if (picture.y >= height) return inside({corner.x, (picture.y - height) / 2});
  if (picture.x >= width) return inside({(picture.x - width) / 2, corner.y});
  if (right >= width) return inside({picture.x + picture.width + (right - width) / 2, corner.y});
  if (text == nullptr) return corner;
  // Below the text first, then down the screen's rows on its left, then on
  // its right: the first that covers least.
  const int text_end = picture.y + TextRowsInUse(*text) * picture.height / TextScreen::kRows;
  // This spot comes first because ties go to the earliest candidate.
  std::vector<OverlaySpot> spots = {inside({corner.x, text_end + inset})};
  const int right_x = picture.x + picture.width - inset - width;
  for (const int x : {corner.x, right_x}) {
    for (int row = 0; row < TextScreen::kRows; ++row) {
      spots.push_back(inside({x, picture.y + row * picture.height / TextScreen::kRows}));
    }
  }
  OverlaySpot best = spots.front();
  int least = CoveredCells(*text, picture, best, width, height);
  for (const OverlaySpot spot : spots) {
    const int covered = CoveredCells(*text, picture, spot, width, height);
    // Strictly less, so the order of `spots` decides between equal counts.
    if (covered < least) {
      best = spot;
      least = covered;
    }
  }
  return best;
}

}  // namespace platform
