#include "miniintro/miniintro.h"

namespace miniintro {

std::int16_t PatternRow(std::int16_t x, std::int16_t y, std::int32_t pass) {
  // x * y is at most 63481: it fits the 16 bits unsigned.
  const int index = (static_cast<std::uint16_t>(x * y) % 16) * pass;
  // The second pass doubles the index past the table's 16 entries; those
  // positions read the table from its start again.
  return static_cast<std::int16_t>(kRowFactors[index % 16] * y);
}

void RunRowPattern() {
  std::uint16_t colour = kPatternColourStart;
  for (std::int32_t pass = 1; pass <= 2; ++pass) {
    for (std::int16_t y = 0; y <= 199; ++y) {
      for (std::int16_t x = 0; x <= 319; ++x) {
        SetColourZero(63, 0, 0);
        SetColourZero(0, 63, 0);
        SetColourZero(0, 0, 63);
        // Rows past 199 land wherever the wrapped offset falls.
        const std::int16_t row = PatternRow(x, y, pass);
        PutPixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(row),
                 static_cast<std::uint8_t>(colour));
        ++colour;
      }
    }
  }
}

}  // namespace miniintro
