// The one virtual clock of the emulated PC. Everything a program can observe
// (retrace status, time of day, busy delays) is derived from it, and every
// port or display-memory access moves it on by what the access costs
// (clock.h).
#pragma once

#include <cstdint>
#include <limits>

namespace platform {

using Nanoseconds = std::int64_t;

struct VirtualClock {
  Nanoseconds now = 0;
  // The next moment at which the scanout has something to do.
  Nanoseconds deadline = std::numeric_limits<Nanoseconds>::max();
};

}  // namespace platform
