// Trace format 1: one line per observable event with a CRC-32 of the screen
// state at that moment and the virtual time in microseconds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/pc/machine.h"

namespace platform {

enum class TraceKind { kMode, kRetrace, kClock, kKey, kDelay, kExit };

// Traces the running machine to `stream` from now on, beginning with the
// header line.
void StartTrace(std::FILE* stream, std::string_view program);
// Flushes the stream and traces no more.
void CloseTrace();

void TraceEvent(TraceKind kind, std::string_view arg = {});
// Traces a time-of-day reading when it differs from the one before.
void TraceClockReading(const TimeOfDay& time);

// zlib's CRC-32 of what the screen shows: in mode 13h the 65536 bytes of
// display memory and the 768 DAC bytes, in mode 03h the 2000 characters.
std::uint32_t ScreenStateCrc();

}  // namespace platform
