// The program's own pixel and palette routines over the VGA.
#include "miniintro/miniintro.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/dac_ports.h"
#include "platform/pc/display_memory.h"

namespace miniintro {

void SetVideoMode(platform::VideoMode mode) { platform::BiosSetVideoMode(mode); }

// No clipping: the offset wraps at 16 bits.
void PutPixel(std::uint16_t x, std::uint16_t y, std::uint8_t colour) {
  platform::WriteDisplay(static_cast<std::uint16_t>(320 * y + x), colour);
}

void SetColourZero(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // The index byte 0 to port 3C8h, then red, green and blue to 3C9h.
  const std::uint8_t colour[] = {red, green, blue};
  platform::OutDacRun(0, colour);
}

}  // namespace miniintro
