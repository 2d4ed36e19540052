// Plays a show on the emulated PC, from power-on to its end, on a host the
// caller brings: the web page and the frame capture tool use it, while the
// command-line runner (program.h) picks its host from the options.
#pragma once

#include <cstdint>

#include "platform/host.h"
#include "platform/program.h"
#include "platform/time_of_day.h"

namespace platform {

// Runs that must show the same pictures every time start at this time of day,
// as headless runs of the programs do: the show's clock waits end on changes
// of the time of day, so its phase at the start moves every later frame.
inline constexpr TimeOfDay kReproducibleStartTime{12, 0, 0, 0};

// Resets the machine with the clock at `ticks_at_start`, plays `show` on
// `host` and returns what the host's Finish makes of the program's exit code.
int PlayShow(Show show, Host& host, std::uint32_t ticks_at_start);

}  // namespace platform
