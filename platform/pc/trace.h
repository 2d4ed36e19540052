// Trace format 1: one line per observable event with a CRC-32 of the screen
// state at that moment and the virtual time in microseconds.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/pc/bios_video.h"
#include "platform/pc/dac.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/time_of_day.h"
#include "platform/pc/video_memory.h"

namespace platform {

enum class TraceKind { kMode, kRetrace, kClock, kKey, kDelay, kExit };

// What the last screen hash covered and its value: most events come while
// nothing on the screen has changed since the one before, and comparing costs
// a fraction of hashing again. Between frames most scenes change only part of
// display memory, so each block of it keeps its part of the screen's CRC,
// hashed again only when the block has changed. The stores to display memory
// mark the blocks they reach (display_memory.h): only those are compared.
struct HashedScreen {
  static constexpr std::uint32_t kBlockBytes = 1024;
  static constexpr std::uint32_t kBlocks = kDisplayMemorySize / kBlockBytes;

  // A machine put back from a snapshot may differ anywhere from the copy.
  void Forget() { written.fill(true); }

  bool valid = false;
  VideoMode mode = VideoMode::kText;
  DisplayMemory display_memory{};
  Palette palette{};
  TextScreen::Cells characters{};
  std::uint32_t crc = 0;
  bool blocks_hashed = false;  // block_parts are those of display_memory's blocks
  std::array<std::uint32_t, kBlocks> block_parts{};
  // The blocks stored to since they were last compared: the others are as
  // display_memory keeps them.
  std::array<bool, kBlocks> written{};
};

// The stream the trace goes to, if any (it stays its opener's, who closes it
// and looks at its errors), and the last screen hashed: the runner's, beside
// the machine.
struct TraceOutput {
  std::FILE* stream = nullptr;
  HashedScreen hashed;
};

// The last time-of-day reading the show made: a reading is traced when it
// differs, so this is part of the machine, traced or not.
struct TraceLatch {
  std::optional<TimeOfDay> last_reading;
};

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
