/*
 * Draws the text screen into a picture, cell by cell. The screen renderer sizes the picture and
 * works out the 16 colours once, then hands both to the cell renderer, which turns one character
 * and its attribute into 9x16 pixels. A single cell can also be redrawn alone, as long as the
 * picture already has its full size.
 */
#include "platform/pc/text_render.h"

#include "platform/pc/dac.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/text_font.h"
#include "platform/pc/text_screen.h"

namespace platform {
namespace {

// The attribute controller's default map from the 16 text colours to DAC entries.
constexpr std::uint8_t kColourToDacEntry[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The cursor of mode 03h covers scan lines 13 and 14 of its cell.
constexpr int kCursorFirstLine = 13;
constexpr int kCursorLastLine = 14;

constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;

bool IsLineDrawing(std::uint8_t character) { return character >= 0xc0 && character <= 0xdf; }

}  // namespace

TextColours CurrentTextColours() {
  TextColours colours;
  // The entries are not consecutive: colour 6 comes from entry 20, colour 8 from entry 56.
  for (int i = 0; i < 16; ++i) colours[i] = ToRgb(dac().entries[kColourToDacEntry[i]]);
  return colours;
}

void RenderTextCell(Picture& picture, const TextScreen& text, const TextColours& colours, int row, int column,
                    bool cursor_here) {
  const int cell = row * TextScreen::kColumns + column;
  const std::uint8_t character = text.characters[cell];
  const std::uint8_t attribute = text.attributes[cell];
  const std::uint32_t ink = colours[attribute & 0x0f];
  // Three bits choose the paper, so attribute bit 7 has no effect here: 0x1e and 0x9e both give
  // ink 14 on paper 1.
  const std::uint32_t paper = colours[(attribute >> 4) & 0x07];
  for (int line = 0; line < kCellHeight; ++line) {
    std::uint32_t bits = kTextFont[character][line];
    // Nine dots: the eighth repeats into the ninth for line drawing.
    bits = (bits << 1) | (IsLineDrawing(character) ? (bits & 1) : 0);
    if (cursor_here && line >= kCursorFirstLine && line <= kCursorLastLine) bits = 0x1ff;
    std::uint32_t* out = &picture.pixels[(row * kCellHeight + line) * kTextWidth + column * kCellWidth];
    // Bit 8 is the leftmost dot, bit 0 the ninth.
    for (int dot = 0; dot < kCellWidth; ++dot) out[dot] = (bits >> (8 - dot)) & 1 ? ink : paper;
  }
}

void RenderTextScreen(Picture& picture, bool cursor_visible) {
  picture.Resize(kTextWidth, kTextHeight);
  const TextColours colours = CurrentTextColours();
  const TextScreen& text = text_screen();
  for (int row = 0; row < TextScreen::kRows; ++row) {
    for (int column = 0; column < TextScreen::kColumns; ++column) {
      const bool cursor_here = cursor_visible && row == text.cursor_row && column == text.cursor_column;
      RenderTextCell(picture, text, colours, row, column, cursor_here);
    }
  }
}

}  // namespace platform
