// Display memory as the processor reaches it over the ISA bus: each access
// costs its bus cycle of virtual time (video_memory.h has the window itself).
#pragma once

#include <cstdint>

#include "platform/pc/clock.h"
#include "platform/pc/costs.h"
#include "platform/pc/machine.h"
#include "platform/pc/video_memory.h"

namespace platform {

inline std::uint8_t ReadDisplay(std::uint16_t offset) {
  Spend(kDisplayAccessNs);
  return display_memory()[offset];
}

// The clock moves first: rows the beam reaches before the store still show
// the old byte.
inline void WriteDisplay(std::uint16_t offset, std::uint8_t value) {
  Spend(kDisplayAccessNs);
  display_memory()[offset] = value;
}

// One 16-bit store: low byte at the offset, high byte at the next (wrapping).
inline void WriteDisplayWord(std::uint16_t offset, std::uint16_t word) {
  Spend(kDisplayAccessNs);
  DisplayMemory& memory = display_memory();
  memory[offset] = static_cast<std::uint8_t>(word);
  memory[static_cast<std::uint16_t>(offset + 1)] = static_cast<std::uint8_t>(word >> 8);
}

}  // namespace platform
