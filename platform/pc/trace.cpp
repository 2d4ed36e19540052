#include "platform/pc/trace.h"

#include <libdeflate.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/pc/clock.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/running_pc.h"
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

// The DAC's entries as the hash covers them: red, green, blue of each.
std::array<std::uint8_t, 768> PaletteComponents() {
  const Dac& dac = platform::dac();
  std::array<std::uint8_t, 768> components;
  for (int i = 0; i < 256; ++i) {
    components[3 * i] = dac.entries[i].red;
    components[3 * i + 1] = dac.entries[i].green;
    components[3 * i + 2] = dac.entries[i].blue;
  }
  return components;
}

// zlib's combining of CRC-32s is linear: the CRC of blocks one after another
// is the exclusive or of each block's CRC moved past the bytes after it. Each
// block's part is kept moved, and the whole costs an exclusive or per block.
const std::array<uLong, HashedScreen::kBlocks>& MovesPastTheBlocksAfter() {
  static const auto moves = [] {
    std::array<uLong, HashedScreen::kBlocks> m;
    for (std::uint32_t b = 0; b < HashedScreen::kBlocks; ++b) {
      m[b] = crc32_combine_gen(
          static_cast<z_off_t>((HashedScreen::kBlocks - 1 - b) * HashedScreen::kBlockBytes));
    }
    return m;
  }();
  return moves;
}

// Brings the copy of display memory and its blocks' parts up to date; false
// when no block had changed.
bool RehashChangedBlocks(HashedScreen& last) {
  constexpr std::uint32_t kBlock = HashedScreen::kBlockBytes;
  const DisplayMemory& display_memory = platform::display_memory();
  const auto& moves = MovesPastTheBlocksAfter();
  bool changed = false;
  for (std::uint32_t b = 0; b < HashedScreen::kBlocks; ++b) {
    if (last.blocks_hashed && !last.written[b]) continue;
    last.written[b] = false;
    const std::uint8_t* now = display_memory.data() + b * kBlock;
    std::uint8_t* kept = last.display_memory.data() + b * kBlock;
    // A store may have put back what was there.
    if (last.blocks_hashed && std::memcmp(kept, now, kBlock) == 0) continue;
    std::memcpy(kept, now, kBlock);
    // zlib's CRC-32, folded with carry-less multiplication where the
    // processor has it: several times as fast.
    const uLong crc = libdeflate_crc32(0, now, kBlock);
    last.block_parts[b] = static_cast<std::uint32_t>(crc32_combine_op(crc, 0, moves[b]));
    changed = true;
  }
  last.blocks_hashed = true;
  return changed;
}

// ScreenStateCrc, hashing again only what has changed since the last time.
std::uint32_t TracedScreenCrc(HashedScreen& last) {
  const VideoMode video_mode = platform::video_mode();
  if (video_mode == VideoMode::kGraphics) {
    const Dac& dac = platform::dac();
    const bool blocks_changed = RehashChangedBlocks(last);
    if (!blocks_changed && last.valid && last.mode == video_mode && last.palette == dac.entries) {
      return last.crc;
    }
    uLong crc = 0;
    for (const std::uint32_t part : last.block_parts) crc ^= part;
    const auto components = PaletteComponents();
    last.palette = dac.entries;
    last.crc = libdeflate_crc32(static_cast<std::uint32_t>(crc), components.data(), components.size());
  } else {
    const TextScreen& text_screen = platform::text_screen();
    if (last.valid && last.mode == video_mode && last.characters == text_screen.characters) return last.crc;
    last.characters = text_screen.characters;
    last.crc = ScreenStateCrc();
  }
  last.valid = true;
  last.mode = video_mode;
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
  uLong crc = crc32(0L, Z_NULL, 0);
  if (video_mode() == VideoMode::kGraphics) {
    crc = crc32(crc, display_memory().data(), kDisplayMemorySize);
    const auto components = PaletteComponents();
    crc = crc32(crc, components.data(), components.size());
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
