// The 64 KiB window of display memory at segment A000h. Offsets are 16-bit and
// wrap; 0..63999 are shown in mode 13h, the tail keeps what is written. The
// processor reaches it through display_memory().h.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr std::uint32_t kDisplayMemorySize = 65536;
inline constexpr std::uint32_t kVisibleBytes = 64000;

using DisplayMemory = std::array<std::uint8_t, kDisplayMemorySize>;

}  // namespace platform
