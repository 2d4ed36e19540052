// The program's own pixel and palette routines over the VGA.
#include "miniintro/miniintro.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/ports.h"

namespace miniintro {

void SetVideoMode(platform::VideoMode mode) { platform::BiosSetVideoMode(mode); }

// No clipping: the offset wraps at 16 bits.
void PutPixel(std::uint16_t x, std::uint16_t y, std::uint8_t colour) {
  platform::WriteDisplay(static_cast<std::uint16_t>(320 * y + x), colour);
}

void SetColourZero(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  platform::OutPort(platform::kDacWriteIndexPort, 0);
  platform::OutPort(platform::kDacDataPort, red);
  platform::OutPort(platform::kDacDataPort, green);
  platform::OutPort(platform::kDacDataPort, blue);
}

}  // namespace miniintro
