// The BIOS video service, interrupt 10h, function 00h: set a video mode.
#pragma once

#include <cstdint>

namespace platform {

// The two modes of this PC, by their BIOS numbers.
enum class VideoMode : std::uint8_t { kText = 0x03, kGraphics = 0x13 };

// 13h: display memory all 0, the default 256-colour palette. 03h: the text
// screen cleared, the cursor top-left, the text colours.
void BiosSetVideoMode(VideoMode mode);

}  // namespace platform
