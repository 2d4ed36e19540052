// The VGA DAC: 256 entries of 6-bit red, green and blue, written through the
// index port 3C8h and the data port 3C9h. Its state is the machine's Dac.
#pragma once

#include <cstdint>
#include <span>

#include "platform/pc/machine.h"
#include "platform/pc/palette.h"
#include "platform/pc/running_pc.h"

namespace platform {

// A byte to the write-index port 3C8h. Setting the index drops a colour that
// was half written.
inline void DacSetWriteIndex(std::uint8_t index) {
  Dac& dac = platform::dac();
  dac.write_index = index;
  dac.component = 0;
}

// Bytes to the data port 3C9h, one after another. The DAC keeps the low 6
// bits of each; an entry takes its new colour when blue arrives, and the
// index moves on (255 wraps to 0). Inline, and worked on in locals: a run of
// bytes is then stored as straight as a loop can, with no reload of the
// DAC's state at each byte (the compiler cannot tell the bytes from it).
inline void DacWriteData(std::span<const std::uint8_t> bytes) {
  Dac& dac = platform::dac();
  int next = dac.component;
  std::uint8_t red = dac.held_red, green = dac.held_green, index = dac.write_index;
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
      dac.entries[index++] = {red, green, six_bits};
      next = 0;
    }
  }
  dac.component = next;
  dac.held_red = red;
  dac.held_green = green;
  dac.write_index = index;
}

inline void DacWriteData(std::uint8_t value) { DacWriteData(std::span(&value, 1)); }

void DacLoad(const Palette& palette);

}  // namespace platform
