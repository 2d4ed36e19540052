#include "platform/pc/dac.h"

#include "platform/pc/frame_events.h"
#include "platform/pc/running_pc.h"

namespace platform {

void DacSetWriteIndex(std::uint8_t index) {
  dac().write_index = index;
  dac().component = 0;
}

void DacWriteData(std::uint8_t value) {
  const std::uint8_t six_bits = value & 0x3f;
  switch (dac().component++) {
    case 0: dac().held_red = six_bits; break;
    case 1: dac().held_green = six_bits; break;
    default: {
      const DacColour colour{dac().held_red, dac().held_green, six_bits};
      NoteDacEntryWritten(dac().write_index, colour, virtual_clock().now);
      dac().entries[dac().write_index++] = colour;
      dac().component = 0;
      break;
    }
  }
}

void DacLoad(const Palette& palette) {
  dac().entries = palette;
  dac().write_index = 0;
  dac().component = 0;
}

}  // namespace platform
