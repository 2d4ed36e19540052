// Trace format 1: one line per observable event with zlib's CRC-32 of what
// the screen shows at that moment (in mode 13h the 65536 bytes of display
// memory and the 768 DAC bytes, in mode 03h the 2000 characters) and the
// virtual time in microseconds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/pc/machine.h"
#include "platform/pc/trace_crc32.h"

namespace platform {

enum class TraceKind { kMode, kRetrace, kClock, kKey, kDelay, kExit };

// Traces the running machine to `stream` from now on, beginning with the
// header line, hashing the screen with `crc32` (trace_crc32.h).
void StartTrace(std::FILE* stream, std::string_view program, Crc32Function crc32);
// Flushes the stream and traces no more.
void CloseTrace();

void TraceEvent(TraceKind kind, std::string_view arg = {});
// Traces a time-of-day reading when it differs from the one before.
void TraceClockReading(const TimeOfDay& time);

}  // namespace platform
