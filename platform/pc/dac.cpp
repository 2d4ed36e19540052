#include "platform/pc/dac.h"

namespace platform {

void DacSetWriteIndex(std::uint8_t index) {
  dac.write_index = index;
  dac.component = 0;
}

void DacWriteData(std::uint8_t value) {
  const std::uint8_t six_bits = value & 0x3f;
  switch (dac.component++) {
    case 0: dac.held_red = six_bits; break;
    case 1: dac.held_green = six_bits; break;
    default:
      dac.entries[dac.write_index++] = {dac.held_red, dac.held_green, six_bits};
      dac.component = 0;
      break;
  }
}

void DacLoad(const Palette& palette) {
  dac.entries = palette;
  dac.write_index = 0;
  dac.component = 0;
}

std::uint32_t ToRgb(DacColour c) {
  // 6 to 8 bits by repeating the top bits: 0 stays 0 and 63 becomes 255.
  auto widen = [](std::uint32_t v) { return (v << 2) | (v >> 4); };
  return widen(c.red) << 16 | widen(c.green) << 8 | widen(c.blue);
}

}  // namespace platform
