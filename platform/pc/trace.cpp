#include "platform/pc/trace.h"

#include <zlib.h>

#include <cstdio>

#include "platform/pc/bios_video.h"
#include "platform/pc/clock.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/machine.h"
#include "platform/pc/text_screen.h"

namespace platform {
namespace {

TraceOutput& Output() { return running_pc->side.trace; }

const char* KindName(TraceKind kind) {
  switch (kind) {
    case TraceKind::kMode: return "mode";
    case TraceKind::kRetrace: return "retrace";
    case TraceKind::kClock: return "clock";
    case TraceKind::kKey: return "key";
    case TraceKind::kDelay: return "delay";
    case TraceKind::kExit: return "exit";
  }
  return "?";
}

// ScreenStateCrc, hashing again only when what it covers has changed since
// the last time.
std::uint32_t TracedScreenCrc(HashedScreen& last) {
  const VideoMode video_mode = platform::video_mode();
  const DisplayMemory& display_memory = platform::display_memory();
  const Dac& dac = platform::dac();
  const TextScreen& text_screen = platform::text_screen();
  const bool same = last.valid && last.mode == video_mode &&
                    (video_mode == VideoMode::kGraphics
                         ? last.display_memory == display_memory && last.palette == dac.entries
                         : last.characters == text_screen.characters);
  if (same) return last.crc;
  last.valid = true;
  last.mode = video_mode;
  if (video_mode == VideoMode::kGraphics) {
    last.display_memory = display_memory;
    last.palette = dac.entries;
  } else {
    last.characters = text_screen.characters;
  }
  last.crc = ScreenStateCrc();
  return last.crc;
}

}  // namespace

void StartTrace(std::FILE* stream, std::string_view program) {
  Output().stream = stream;
  std::fprintf(stream, "# %.*s trace 1\n", static_cast<int>(program.size()), program.data());
}

void CloseTrace() {
  TraceOutput& trace = Output();
  if (trace.stream != nullptr) std::fflush(trace.stream);
  trace.stream = nullptr;
}

std::uint32_t ScreenStateCrc() {
  const DisplayMemory& display_memory = platform::display_memory();
  const Dac& dac = platform::dac();
  uLong crc = crc32(0L, Z_NULL, 0);
  if (video_mode() == VideoMode::kGraphics) {
    crc = crc32(crc, display_memory.data(), kDisplayMemorySize);
    std::uint8_t components[768];
    for (int i = 0; i < 256; ++i) {
      components[3 * i] = dac.entries[i].red;
      components[3 * i + 1] = dac.entries[i].green;
      components[3 * i + 2] = dac.entries[i].blue;
    }
    crc = crc32(crc, components, sizeof components);
  } else {
    const TextScreen::Cells& characters = text_screen().characters;
    crc = crc32(crc, characters.data(), characters.size());
  }
  return static_cast<std::uint32_t>(crc);
}

void TraceEvent(TraceKind kind, std::string_view arg) {
  TraceOutput& trace = Output();
  if (trace.stream == nullptr) return;
  std::FILE* trace_file = trace.stream;
  std::fputs(KindName(kind), trace_file);
  if (!arg.empty()) std::fprintf(trace_file, " %.*s", static_cast<int>(arg.size()), arg.data());
  std::fprintf(trace_file, " %08x t=%lld\n", TracedScreenCrc(trace.hashed),
               static_cast<long long>(virtual_clock().now / 1000));
}

void TraceClockReading(const TimeOfDay& time) {
  std::optional<TimeOfDay>& last_reading = machine().trace_latch.last_reading;
  if (last_reading != time) TraceEvent(TraceKind::kClock);
  last_reading = time;
}

}  // namespace platform
