// The VGA DAC: 256 entries of 6-bit red, green and blue, written through the
// index port 3C8h and the data port 3C9h. Its state is the machine's Dac.
#pragma once

#include <cstdint>

#include "platform/pc/machine.h"
#include "platform/pc/palette.h"

namespace platform {

void DacSetWriteIndex(std::uint8_t index);
// The DAC keeps the low 6 bits; the entry takes its new colour when blue
// arrives, and the index moves on (255 wraps to 0). Setting the index drops
// a colour that was half written.
void DacWriteData(std::uint8_t value);
void DacLoad(const Palette& palette);

}  // namespace platform
