// The 6x6 caption font: glyph 0 is the blank, glyphs 1 to 26 the letters a to
// z. Each glyph is 36 bytes, row by row from the top, each row left to right;
// a byte is 0 where the cell is transparent and 1 where it is inked.
#pragma once

#include <cstdint>

namespace intro {

inline constexpr int kGlyphCount = 27;
inline constexpr int kGlyphSize = 6;
inline constexpr int kGlyphBytes = kGlyphSize * kGlyphSize;

extern const std::uint8_t FontTable[kGlyphCount][kGlyphBytes];

}  // namespace intro
