// The 64 KiB window of display memory at segment A000h. Offsets are 16-bit and
// wrap; 0..63999 are shown in mode 13h, the tail keeps what is written.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/clock.h"
#include "platform/pc/costs.h"

namespace platform {

inline constexpr std::uint32_t kDisplayMemorySize = 65536;
inline constexpr std::uint32_t kVisibleBytes = 64000;

using DisplayMemory = std::array<std::uint8_t, kDisplayMemorySize>;

extern DisplayMemory& display_memory;  // the machine's (machine.h)

inline std::uint8_t ReadDisplay(std::uint16_t offset) {
  Spend(kDisplayAccessNs);
  return display_memory[offset];
}

// The clock moves first: rows the beam reaches before the store still show
// the old byte.
inline void WriteDisplay(std::uint16_t offset, std::uint8_t value) {
  Spend(kDisplayAccessNs);
  display_memory[offset] = value;
}

// One 16-bit store: low byte at the offset, high byte at the next (wrapping).
inline void WriteDisplayWord(std::uint16_t offset, std::uint16_t word) {
  Spend(kDisplayAccessNs);
  display_memory[offset] = static_cast<std::uint8_t>(word);
  display_memory[static_cast<std::uint16_t>(offset + 1)] = static_cast<std::uint8_t>(word >> 8);
}

}  // namespace platform
