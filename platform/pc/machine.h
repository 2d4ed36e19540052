// The emulated PC as a whole.
#pragma once

#include <cstdint>

namespace platform {

// Power-on state: virtual time 0, text mode with a blank screen, display
// memory and DAC cleared, random seed 0, an empty heap, no trace.
void ResetMachine(std::uint32_t ticks_at_start);

}  // namespace platform
