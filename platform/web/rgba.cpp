/*
 * Unpacks each pixel word into four bytes, resizing the caller's buffer to fit, so same-sized
 * pictures can reuse its memory.
 */
#include "platform/web/rgba.h"

namespace platform {

void ToRgba(const Picture& picture, std::vector<std::uint8_t>& rgba) {
  rgba.resize(picture.pixels.size() * 4);
  std::uint8_t* out = rgba.data();
  for (const std::uint32_t rgb : picture.pixels) {
    *out++ = static_cast<std::uint8_t>(rgb >> 16);
    *out++ = static_cast<std::uint8_t>(rgb >> 8);
    *out++ = static_cast<std::uint8_t>(rgb);
    *out++ = 0xff;
  }
}

}  // namespace platform
