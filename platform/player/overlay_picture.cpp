/*
 * Sizes a picture to the longest line and the line count, fills it with the box colour, then inks
 * the glyphs' set bits over it.
 */
#include "platform/player/overlay_picture.h"

#include <algorithm>

#include "platform/pc/text_font.h"

namespace platform {
namespace {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
constexpr int kMargin = 6;
constexpr std::uint32_t kBox = 0xb0000000;  // black, two thirds opaque
constexpr std::uint32_t kInk = 0xfff0f0f0;  // near white

}  // namespace

Picture OverlayPicture(const std::vector<std::string>& lines) {
  Picture picture;
  if (lines.empty()) return picture;
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  // Two lines, the longer of 10 characters, give 92 by 44 pixels.
  picture.Resize(static_cast<int>(longest) * kGlyphWidth + 2 * kMargin,
                 static_cast<int>(lines.size()) * kGlyphHeight + 2 * kMargin);
  std::fill(picture.pixels.begin(), picture.pixels.end(), kBox);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    for (std::size_t column = 0; column < lines[row].size(); ++column) {
      // Where char is signed, bytes from 0x80 up would otherwise index below the table.
      const auto& glyph = kTextFont[static_cast<unsigned char>(lines[row][column])];
      const int left = kMargin + static_cast<int>(column) * kGlyphWidth;
      const int top = kMargin + static_cast<int>(row) * kGlyphHeight;
      for (int y = 0; y < kGlyphHeight; ++y) {
        for (int x = 0; x < kGlyphWidth; ++x) {
          // Bit 7 is the leftmost pixel; clear bits leave the box showing.
          if (glyph[y] & (0x80 >> x)) picture.pixels[(top + y) * picture.width + left + x] = kInk;
        }
      }
    }
  }
  return picture;
}

// Only whole glyphs count: 99 pixels leave 87 between the margins, so 10 columns.
int OverlayColumnsWithin(int width) { return std::max(0, (width - 2 * kMargin) / kGlyphWidth); }

}  // namespace platform
