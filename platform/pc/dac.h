// The VGA DAC: 256 entries of 6-bit red, green and blue, written through the
// index port 3C8h and the data port 3C9h.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace platform {

struct DacColour {
  std::uint8_t red = 0, green = 0, blue = 0;  // 0..63
  bool operator==(const DacColour&) const = default;
};

using Palette = std::array<DacColour, 256>;

struct Dac {
  Palette entries{};
  std::uint8_t write_index = 0;
  int component = 0;  // 0 red, 1 green, 2 blue: the next byte written to 3C9h
  // Red and green wait here for blue: the three bytes load one colour
  // register, so the beam never shows an entry half written.
  std::uint8_t held_red = 0, held_green = 0;
  bool operator==(const Dac&) const = default;

  // A byte to the write-index port 3C8h. Setting the index drops a colour
  // that was half written.
  void SetWriteIndex(std::uint8_t index) {
    write_index = index;
    component = 0;
  }
  // Bytes to the data port 3C9h, one after another. The DAC keeps the low 6
  // bits of each; an entry takes its new colour when blue arrives, and the
  // index moves on (255 wraps to 0). Inline, and worked on in locals: a run
  // of bytes is then stored as straight as a loop can, with no reload of the
  // DAC's state at each byte (the compiler cannot tell the bytes from it).
  void WriteData(std::span<const std::uint8_t> bytes) {
    int next = component;
    std::uint8_t red = held_red, green = held_green, index = write_index;
    // A whole colour to a pass: a run of one colour is then three stores.
#pragma GCC unroll 3
    for (const std::uint8_t byte : bytes) {
      const std::uint8_t six_bits = byte & 0x3f;
      if (next == 0) {
        red = six_bits;
        next = 1;
      } else if (next == 1) {
        green = six_bits;
        next = 2;
      } else {
        entries[index++] = {red, green, six_bits};
        next = 0;
      }
    }
    component = next;
    held_red = red;
    held_green = green;
    write_index = index;
  }
};

void DacLoad(const Palette& palette);

// The palette of 6-bit components as 0xRRGGBB, each component widened to 8
// bits by repeating its top bits: 0 stays 0 and 63 becomes 255. Inline: the
// beam converts every dot it draws.
inline std::uint32_t ToRgb(DacColour colour) {
  auto widen = [](std::uint32_t v) { return (v << 2) | (v >> 4); };
  return widen(colour.red) << 16 | widen(colour.green) << 8 | widen(colour.blue);
}

}  // namespace platform
