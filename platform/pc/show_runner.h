// Plays a show on the emulated PC to its end, on a host the caller brings: the
// web page and the frame capture tool from power-on, the command-line runner
// (program.h) once it has set the machine up from its options.
#pragma once

#include <cstdint>

#include "platform/pc/host.h"
#include "platform/pc/time_of_day.h"

namespace platform {

// A program: the show's main procedure.
using Show = void (*)();

// Runs that must show the same pictures every time start at this time of day,
// as headless runs of the programs do: the show's clock waits end on changes
// of the time of day, so its phase at the start moves every later frame.
inline constexpr TimeOfDay kReproducibleStartTime{12, 0, 0, 0};

// Plays `show` on `host` on the machine as it stands. However the show ends,
// its exit code goes to the trace's exit line and to the host's Finish, whose
// answer is returned.
int PlayOn(Show show, Host& host);

// Powers a new machine on with the clock at `ticks_at_start`, then PlayOn.
int PlayShow(Show show, Host& host, std::uint32_t ticks_at_start);

}  // namespace platform
