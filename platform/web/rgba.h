// The PC's pictures as the page's canvas and encoders take them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/picture.h"

namespace platform {

// 0xRRGGBB words to red, green, blue and alpha bytes, opaque, into `rgba`.
void ToRgba(const Picture& picture, std::vector<std::uint8_t>& rgba);

}  // namespace platform
