#include "platform/pc/trace.h"

#include <isa-l/crc.h>
#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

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
std::span<const std::uint8_t> PaletteComponents() {
  static_assert(sizeof(Palette) == 768, "entries are their three components");
  return {reinterpret_cast<const std::uint8_t*>(dac().entries.data()), sizeof(Palette)};
}

#if defined(__x86_64__)
// ISA-L's AVX-512 folding returns with the vector registers' upper halves
// still in use, and every SSE instruction after it pays for that (the
// averaging filter ran at under half its speed): they are cleared, as a
// compiler clears them after AVX code of its own.
__attribute__((target("avx"))) void ClearUpperVectorState() { _mm256_zeroupper(); }

bool ProcessorHasAvx() {
  static const bool has_avx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return has_avx;
}
#endif

// zlib's CRC-32 of `size` bytes, continued from `crc`: ISA-L's, which folds
// with carry-less multiplication, several times as fast.
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* bytes, std::size_t size) {
  crc = crc32_gzip_refl(crc, bytes, size);
#if defined(__x86_64__)
  if (ProcessorHasAvx()) ClearUpperVectorState();
#endif
  return crc;
}

// zlib's combining of CRC-32s is linear: the CRC of bytes after some others
// is that of the others moved past them, exclusive or their own. Moving a CRC
// past a given length multiplies it by a constant, a linear map of its 32
// bits: four table lookups, one for each byte.
class MovePast {
 public:
  explicit MovePast(std::uint32_t bytes) {
    const uLong move = crc32_combine_gen(bytes);
    for (std::uint32_t byte = 0; byte < 4; ++byte) {
      for (std::uint32_t value = 0; value < 256; ++value) {
        table_[byte][value] = static_cast<std::uint32_t>(crc32_combine_op(value << (8 * byte), 0, move));
      }
    }
  }
  std::uint32_t operator()(std::uint32_t crc) const {
    return table_[0][crc & 0xff] ^ table_[1][(crc >> 8) & 0xff] ^ table_[2][(crc >> 16) & 0xff] ^
           table_[3][crc >> 24];
  }

 private:
  std::array<std::array<std::uint32_t, 256>, 4> table_;
};

// The CRC-32 of display memory from its blocks' own. Each step of a fold
// waits on the one before, so four runs of 16 blocks are folded side by side,
// and then the runs.
std::uint32_t CombinedBlocks(const HashedScreen& last) {
  constexpr std::uint32_t kRuns = 4, kRunBlocks = HashedScreen::kBlocks / kRuns;
  static const MovePast past_a_block(HashedScreen::kBlockBytes);
  static const MovePast past_a_run(kRunBlocks * HashedScreen::kBlockBytes);
  std::array<std::uint32_t, kRuns> runs;
  for (std::uint32_t r = 0; r < kRuns; ++r) runs[r] = last.block_crcs[r * kRunBlocks];
  for (std::uint32_t b = 1; b < kRunBlocks; ++b) {
    for (std::uint32_t r = 0; r < kRuns; ++r)
      runs[r] = past_a_block(runs[r]) ^ last.block_crcs[r * kRunBlocks + b];
  }
  std::uint32_t crc = runs[0];
  for (std::uint32_t r = 1; r < kRuns; ++r) crc = past_a_run(crc) ^ runs[r];
  return crc;
}

// Hashes again each block stored to since the last time; false when none of
// their CRCs has changed.
bool RehashWrittenBlocks(HashedScreen& last) {
  constexpr std::uint32_t kBlock = HashedScreen::kBlockBytes;
  const DisplayMemory& display_memory = platform::display_memory();
  if (!last.blocks_hashed) last.written.fill(true);
  bool changed = !last.blocks_hashed;
  // Most events find no block or a few marked: eight marks are read at once.
  constexpr std::uint32_t kGroup = sizeof(std::uint64_t);
  for (std::uint32_t group = 0; group < HashedScreen::kBlocks; group += kGroup) {
    std::uint64_t marks;
    std::memcpy(&marks, &last.written[group], kGroup);
    if (marks == 0) continue;
    for (std::uint32_t b = group; b < group + kGroup; ++b) {
      if (!last.written[b]) continue;
      last.written[b] = false;
      const std::uint32_t crc = Crc32(0, display_memory.data() + b * kBlock, kBlock);
      // A store may have put back what was there.
      changed = changed || crc != last.block_crcs[b];
      last.block_crcs[b] = crc;
    }
  }
  last.blocks_hashed = true;
  return changed;
}

// ScreenStateCrc, hashing again only what has changed since the last time.
std::uint32_t TracedScreenCrc(HashedScreen& last) {
  const VideoMode video_mode = platform::video_mode();
  if (video_mode == VideoMode::kGraphics) {
    const Dac& dac = platform::dac();
    const bool blocks_changed = RehashWrittenBlocks(last);
    const bool same_palette = std::memcmp(&last.palette, &dac.entries, sizeof(Palette)) == 0;
    if (!blocks_changed && last.valid && last.mode == video_mode && same_palette) {
      return last.crc;
    }
    last.palette = dac.entries;
    const std::span<const std::uint8_t> components = PaletteComponents();
    last.crc = Crc32(CombinedBlocks(last), components.data(), components.size());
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
    const std::span<const std::uint8_t> components = PaletteComponents();
    crc = crc32(crc, components.data(), static_cast<uInt>(components.size()));
  } else {
    const TextScreen::Cells& characters = text_screen().characters;
    crc = crc32(crc, characters.data(), characters.size());
  }
  return static_cast<std::uint32_t>(crc);
}

void TraceEvent(TraceKind kind, std::string_view arg) {
  TraceOutput& trace = Output();
  if (trace.stream == nullptr) return;
  // "KIND[ ARG] %08x t=%lld\n", put together here and written at once:
  // printf and a write for each piece would cost as much as the rest of the
  // event. An argument too long for the line goes on its own.
  char line[64];
  char* end = line;
  const std::string_view name = KindName(kind);
  end = std::copy(name.begin(), name.end(), end);
  if (!arg.empty()) *end++ = ' ';
  if (arg.size() <= 16) {
    end = std::copy(arg.begin(), arg.end(), end);
  } else {
    std::fwrite(line, 1, static_cast<std::size_t>(end - line), trace.stream);
    std::fwrite(arg.data(), 1, arg.size(), trace.stream);
    end = line;
  }
  const std::uint32_t crc = TracedScreenCrc(trace.hashed);
  *end++ = ' ';
  for (int digit = 0; digit < 8; ++digit) *end++ = "0123456789abcdef"[(crc >> (28 - 4 * digit)) & 0xf];
  end = std::copy_n(" t=", 3, end);
  end = std::to_chars(end, line + sizeof line - 1, virtual_clock().now / 1000).ptr;
  *end++ = '\n';
  std::fwrite(line, 1, static_cast<std::size_t>(end - line), trace.stream);
}

void TraceClockReading(const TimeOfDay& time) {
  std::optional<TimeOfDay>& last_reading = machine().trace_latch.last_reading;
  if (last_reading != time) TraceEvent(TraceKind::kClock);
  last_reading = time;
}

}  // namespace platform
