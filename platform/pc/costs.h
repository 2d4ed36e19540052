// What each kind of access costs in virtual time. The figures are those of a
// period 486 whose VGA card sits on the 8 MHz ISA bus; they decide how long the
// loops that run without any wait take on screen.
#pragma once

#include "platform/pc/clock.h"

namespace platform {

// An IN or OUT to an ISA card: an 8-bit I/O cycle with its wait states plus the
// instruction itself, about a microsecond.
inline constexpr Nanoseconds kPortAccessNs = 1000;

// A byte or word access to display memory: a 16-bit ISA memory cycle with one
// wait state, 3 bus clocks of 125 ns. A full 64000-byte copy in words takes
// 12 ms, a little less than a frame, and keeps ahead of the beam.
inline constexpr Nanoseconds kDisplayAccessNs = 375;

// One DOS time-of-day call (interrupt 21h, function 2Ch).
inline constexpr Nanoseconds kTimeOfDayCallNs = 5000;

// The processor: a 486DX at 33 MHz. Its own work is free while it waits on
// the bus, but a loop that only computes, with no port or display access to
// pay for, charges its cycles here so that it lasts as long as on the PC.
inline constexpr std::int64_t kProcessorHz = 33'000'000;

inline void SpendProcessorCycles(std::int64_t cycles) { Spend(cycles * 1'000'000'000 / kProcessorHz); }

// A BIOS mode set clears the mode's memory word by word and loads its palette.
inline constexpr Nanoseconds kModeSetNs = 32768 * kDisplayAccessNs + 1024 * kPortAccessNs;

}  // namespace platform
