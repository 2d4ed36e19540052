// Colours as the VGA DAC holds them: 6 bits of red, green and blue.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

struct DacColour {
  std::uint8_t red = 0, green = 0, blue = 0;  // 0..63
  bool operator==(const DacColour&) const = default;
};

using Palette = std::array<DacColour, 256>;

// The palette of 6-bit components as 0xRRGGBB, each component widened to 8
// bits by repeating its top bits: 0 stays 0 and 63 becomes 255. Inline: the
// beam converts every dot it draws.
inline std::uint32_t ToRgb(DacColour colour) {
  auto widen = [](std::uint32_t v) { return (v << 2) | (v >> 4); };
  return widen(colour.red) << 16 | widen(colour.green) << 8 | widen(colour.blue);
}

}  // namespace platform
