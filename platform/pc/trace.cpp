#include "platform/pc/trace.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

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

// Each byte's two hex digits, for the hash on each line.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
  std::array<std::array<char, 2>, 256> pairs{};
  for (int value = 0; value < 256; ++value) {
    pairs[value] = {"0123456789abcdef"[value >> 4], "0123456789abcdef"[value & 0xf]};
  }
  return pairs;
}();

// The DAC's entries as the hash covers them: red, green, blue of each.
std::span<const std::uint8_t> PaletteComponents() {
  static_assert(sizeof(Palette) == 768, "entries are their three components");
  return {reinterpret_cast<const std::uint8_t*>(dac().entries.data()), sizeof(Palette)};
}

#if defined(__x86_64__)
// ISA-L's AVX-512 folding returns with the vector registers' upper halves
// still in use, and every SSE instruction after it pays for that (the
// averaging filter ran at under half its speed): they are cleared once the
// event is hashed, as a compiler clears them after AVX code of its own.
__attribute__((target("avx"))) void ClearUpperVectorState() { _mm256_zeroupper(); }

// Whether the processor has AVX and the system keeps its registers' upper
// halves (XCR0's bits 1 and 2), asked of the processor at the first trace
// event: through the compiler's runtime every run, traced or not, would look
// at all the processor's features at start, and in a virtual machine each
// CPUID leaf is a trip out of it.
bool ProcessorHasAvx() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) {
    return false;
  }
  unsigned xcr0 = 0, xcr0_high = 0;
  __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0));
  return (xcr0 & 6) == 6;
}

void AfterHashing() {
  static const bool has_avx = ProcessorHasAvx();
  if (has_avx) ClearUpperVectorState();
}
#else
void AfterHashing() {}
#endif

// zlib's combining of CRC-32s is linear: the CRC of bytes after some others
// is that of the others moved past them, exclusive or their own. Moving a CRC
// past a given length multiplies it by a constant, a linear map of its 32
// bits: four table lookups, one for each byte. The map is read off the CRC
// itself: continuing from `c` over any bytes gives their CRC from 0,
// exclusive or `c` moved past them, so each of the 32 bits is moved by
// hashing zeros, and the tables' other entries are sums of those.
class MovePast {
 public:
  MovePast(std::uint32_t bytes, Crc32Function crc32) {
    const std::vector<std::uint8_t> zeros(bytes);
    const std::uint32_t from_zero = crc32(0, zeros.data(), bytes);
    for (std::uint32_t byte = 0; byte < 4; ++byte) {
      std::array<std::uint32_t, 8> bits;
      for (std::uint32_t bit = 0; bit < 8; ++bit) {
        bits[bit] = crc32(1u << (8 * byte + bit), zeros.data(), bytes) ^ from_zero;
      }
      table_[byte][0] = 0;
      for (std::uint32_t value = 1; value < 256; ++value) {
        table_[byte][value] = table_[byte][value & (value - 1)] ^ bits[std::countr_zero(value)];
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

// What the screen's CRC is folded with: moving a CRC past a block, a run of
// blocks and the palette. The tables are the same whichever function works
// out the CRC: the first trace's makes them.
struct Moves {
  explicit Moves(Crc32Function crc32)
      : past_a_block(HashedScreen::kBlockBytes, crc32),
        past_a_run(HashedScreen::kRunBlocks * HashedScreen::kBlockBytes, crc32),
        past_the_palette(sizeof(Palette), crc32) {}
  MovePast past_a_block;
  MovePast past_a_run;
  MovePast past_the_palette;
};

const Moves& MovesFor(Crc32Function crc32) {
  static const Moves moves(crc32);
  return moves;
}

// The CRC-32 of display memory from its blocks' own: each run's again from
// its blocks' where one of theirs has changed, then the runs'.
std::uint32_t CombinedBlocks(HashedScreen& last, const Moves& moves) {
  constexpr std::uint32_t kRunBlocks = HashedScreen::kRunBlocks;
  const MovePast& past_a_block = moves.past_a_block;
  const MovePast& past_a_run = moves.past_a_run;
  for (std::uint32_t r = 0; r < HashedScreen::kRuns; ++r) {
    if (!last.run_changed[r]) continue;
    last.run_changed[r] = false;
    std::uint32_t run = last.block_crcs[r * kRunBlocks];
    for (std::uint32_t b = 1; b < kRunBlocks; ++b)
      run = past_a_block(run) ^ last.block_crcs[r * kRunBlocks + b];
    last.run_crcs[r] = run;
  }
  std::uint32_t crc = last.run_crcs[0];
  for (std::uint32_t r = 1; r < HashedScreen::kRuns; ++r) crc = past_a_run(crc) ^ last.run_crcs[r];
  return crc;
}

// Hashes again each block stored to since the last time; false when none of
// their CRCs has changed.
bool RehashWrittenBlocks(HashedScreen& last, Crc32Function crc32) {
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
      const std::uint32_t crc = crc32(0, display_memory.data() + b * kBlock, kBlock);
      // A store may have put back what was there.
      if (!last.blocks_hashed || crc != last.block_crcs[b]) {
        changed = true;
        last.run_changed[b / HashedScreen::kRunBlocks] = true;
      }
      last.stood_still[b] = crc == last.block_crcs[b];
      last.block_crcs[b] = crc;
    }
  }
  last.blocks_hashed = true;
  return changed;
}

// The CRC of what the screen shows (trace.h), hashing again only what has
// changed since the last time.
std::uint32_t TracedScreenCrc(HashedScreen& last, Crc32Function crc32) {
  const VideoMode video_mode = platform::video_mode();
  if (video_mode == VideoMode::kGraphics) {
    const Dac& dac = platform::dac();
    const bool blocks_changed = RehashWrittenBlocks(last, crc32);
    const bool same_palette =
        last.palette_hashed && std::memcmp(&last.palette, &dac.entries, sizeof(Palette)) == 0;
    if (!blocks_changed && last.valid && last.mode == video_mode && same_palette) {
      return last.crc;
    }
    if (!same_palette) {
      last.palette = dac.entries;
      const std::span<const std::uint8_t> components = PaletteComponents();
      last.palette_crc = crc32(0, components.data(), components.size());
      last.palette_hashed = true;
    }
    // The blocks' CRC continued over the palette's bytes.
    const Moves& moves = MovesFor(crc32);
    last.crc = moves.past_the_palette(CombinedBlocks(last, moves)) ^ last.palette_crc;
  } else {
    const TextScreen& text_screen = platform::text_screen();
    if (last.valid && last.mode == video_mode && last.characters == text_screen.characters) return last.crc;
    last.characters = text_screen.characters;
    last.crc = crc32(0, last.characters.data(), last.characters.size());
  }
  last.valid = true;
  last.mode = video_mode;
  return last.crc;
}

}  // namespace

void StartTrace(std::FILE* stream, std::string_view program, Crc32Function crc32) {
  Output().stream = stream;
  Output().crc32 = crc32;
  std::fprintf(stream, "# %.*s trace 1\n", static_cast<int>(program.size()), program.data());
}

void CloseTrace() {
  TraceOutput& trace = Output();
  if (trace.stream != nullptr) std::fflush(trace.stream);
  trace.stream = nullptr;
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
  const std::uint32_t crc = TracedScreenCrc(trace.hashed, trace.crc32);
  AfterHashing();
  *end++ = ' ';
  for (int shift = 24; shift >= 0; shift -= 8)
    end = std::copy_n(kHexPairs[(crc >> shift) & 0xff].data(), 2, end);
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
