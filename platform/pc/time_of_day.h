// The DOS time of day, derived as DOS derives it from the BIOS tick count:
// the timer ticks 1193182 / 65536 = 18.2 times a second, so the hundredths
// move in steps of 5 or 6.
#pragma once

#include <cstdint>

#include "platform/pc/machine.h"
#include "platform/pc/virtual_clock.h"

namespace platform {

// The tick count of the host's local time of day now, to the second: a PC
// shown to a person starts at the time on their own clock.
std::uint32_t LocalTicksNow();
std::uint32_t TicksAt(Nanoseconds moment);
TimeOfDay TimeOfDayFromTicks(std::uint32_t ticks);
std::uint32_t TicksFromTimeOfDay(TimeOfDay time);
// Nanoseconds from time 0 to the timer tick `tick` (counted from time 0).
Nanoseconds TickStart(std::int64_t tick);

// Interrupt 21h, function 2Ch. Costs a DOS call's time; traced.
TimeOfDay GetTime();

// Calls GetTime over and over while the reading's `field` is `value`, as a
// polling loop does, and returns the first reading whose field is not. The
// calls between two timer ticks are spent in one step: the clock, the trace
// and the host see what the loop's calls would make them see.
TimeOfDay GetTimeWhile(std::uint8_t TimeOfDay::*field, std::uint8_t value);

}  // namespace platform
