// Trace format 1: one line per observable event with a CRC-32 of the screen
// state at that moment and the virtual time in microseconds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/time_of_day.h"

namespace platform {

enum class TraceKind { kMode, kRetrace, kClock, kKey, kDelay, kExit };

// An open trace file with its output buffer; closing flushes it.
struct TraceFile {
  explicit TraceFile(std::FILE* opened) : file(opened) {}
  ~TraceFile() { std::fclose(file); }
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  std::FILE* file;
  char buffer[1 << 16];
};

// The trace being written, if any, and the last time-of-day reading traced.
struct TraceOutput {
  std::unique_ptr<TraceFile> open;
  std::optional<TimeOfDay> last_reading;
};

// Opens `path` and writes the header line. On failure returns false and says
// why in `error`.
bool OpenTrace(const std::string& path, std::string_view program, std::string* error);
void CloseTrace();

void TraceEvent(TraceKind kind, std::string_view arg = {});
// Traces a time-of-day reading when it differs from the one before.
void TraceClockReading(const TimeOfDay& time);

// zlib's CRC-32 of what the screen shows: in mode 13h the 65536 bytes of
// display memory and the 768 DAC bytes, in mode 03h the 2000 characters.
std::uint32_t ScreenStateCrc();

}  // namespace platform
