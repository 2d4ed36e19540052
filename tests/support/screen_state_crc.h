// zlib's CRC-32 of what the screen shows, worked out whole, as each line of
// a trace must carry it (trace.h): in mode 13h the 65536 bytes of display
// memory and the 768 DAC bytes, in mode 03h the 2000 characters.
#pragma once

#include <zlib.h>

#include <cstdint>

#include "platform/pc/running_pc.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/video_memory.h"

namespace testing_support {

inline std::uint32_t ScreenStateCrc() {
  uLong crc = crc32(0L, Z_NULL, 0);
  if (platform::video_mode() == platform::VideoMode::kGraphics) {
    crc = crc32(crc, platform::display_memory().data(), platform::kDisplayMemorySize);
    crc =
        crc32(crc, reinterpret_cast<const Bytef*>(platform::dac().entries.data()), sizeof(platform::Palette));
  } else {
    const platform::TextScreen::Cells& characters = platform::text_screen().characters;
    crc = crc32(crc, characters.data(), characters.size());
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace testing_support
