#include "miniintro/miniintro.h"
#include "platform/pc/runtime.h"

namespace miniintro {

void RunNoiseBurst() {
  for (std::int32_t count = 1; count <= 100000; ++count) {
    SetColourZero(63, 0, 0);
    SetColourZero(0, 63, 0);
    SetColourZero(0, 0, 63);
    // x, then y, then the colour: the order decides every pixel.
    const auto x = static_cast<std::uint16_t>(platform::RandomScaled(320));
    const auto y = static_cast<std::uint16_t>(platform::RandomScaled(200));
    const auto colour = static_cast<std::uint8_t>(platform::RandomScaled(255));
    PutPixel(x, y, colour);
  }
}

}  // namespace miniintro
