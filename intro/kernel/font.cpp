#include "intro/kernel/font.h"

#include <array>

#include "intro/kernel/data/font_table.h"
#include "platform/pc/display_memory.h"

namespace intro {
namespace {

constexpr std::size_t kMaxTextLength = 255;
constexpr std::int16_t kCellAdvance = kGlyphSize;

// A character outside the alphabet has no glyph of its own and repeats the
// one drawn before it; at the start of a text that is the blank.
int GlyphFor(char character, int previous) {
  if (character == '@') return 0;
  if (character >= 'a' && character <= 'z') return character - 'a' + 1;
  return previous;
}

void DrawText(std::int16_t x, std::int16_t y, std::uint8_t colour_base, std::string_view text) {
  const std::string_view copy = text.substr(0, kMaxTextLength);
  if (copy.empty()) return;
  // The loop ends are 16-bit: from 32763 on, start + 5 wraps below the start
  // and the loop does not run at all.
  const auto last_row = static_cast<std::int16_t>(y + kGlyphSize - 1);
  const auto last_column = static_cast<std::int16_t>(x + kGlyphSize - 1);
  std::int16_t column_offset = 0;
  int glyph = 0;
  for (const char character : copy) {
    glyph = GlyphFor(character, glyph);
    const std::uint8_t* pixels = FontTable[glyph];
    // The cell's ink stores in the loops' order, then made as one run
    // between the clock's deadlines.
    std::array<std::uint16_t, kGlyphBytes> offsets;
    std::array<std::uint8_t, kGlyphBytes> inks;
    int stores = 0;
    int k = 0;
    for (int r = y; r <= last_row; ++r) {
      for (int c = x; c <= last_column; ++c, ++k) {
        if (pixels[k] == 0) continue;
        offsets[stores] = static_cast<std::uint16_t>(320 * r + c + column_offset);
        inks[stores++] = static_cast<std::uint8_t>(pixels[k] + colour_base);
      }
    }
    platform::RunDisplaySteps(
        stores, platform::kDisplayAccessNs,
        [&](std::int64_t first, std::int64_t n) {
          for (std::int64_t j = first; j < first + n; ++j) platform::CopyIntoDisplay(offsets[j], &inks[j], 1);
        },
        [&](std::int64_t j) { platform::WriteDisplay(offsets[j], inks[j]); });
    column_offset = static_cast<std::int16_t>(column_offset + kCellAdvance);
  }
}

}  // namespace

void DrawTitle(std::int16_t x, std::int16_t y, std::int16_t scheme, std::string_view text) {
  DrawText(x, y, scheme == 1 ? kTitleSchemeOneBase : kOtherSchemeBase, text);
}

void DrawMessage(std::int16_t x, std::int16_t y, std::int16_t scheme, std::string_view text) {
  DrawText(x, y, scheme == 1 ? kMessageSchemeOneBase : kOtherSchemeBase, text);
}

}  // namespace intro
