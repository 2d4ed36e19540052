// The averaging pass over a span of plain memory whose neighbours all lie
// inside it: the forms it takes by the shape of its four neighbour offsets.
// Every form gives every byte exactly the value of the one-byte-at-a-time
// definition; they differ only in how much of the pass they work out at once.
#pragma once

#include <array>
#include <cstdint>

namespace intro {

// A block of bytes whose neighbours behind all lie before the block can be
// computed whole and stored afterwards.
inline constexpr int kSmoothingBlock = 32;

enum class SpanForm {
  kBlocks,      // no neighbour less than a block behind
  kChainOfOne,  // one neighbour 1 byte behind, the others a block or more behind or not behind
  kChainOfTwo,  // the same with the close one 2 bytes behind: two chains, interleaved
  kSequential,  // anything else: the definition itself
};

struct SpanPlan {
  std::array<std::int32_t, 4> offsets;
  std::int32_t lowest;          // min(0, offsets): how far behind the pass reads
  std::int32_t highest;         // max(0, offsets): how far ahead
  std::int32_t nearest_behind;  // the negative offset closest to 0, or -kFrameBytes
  SpanForm form;
  // For the chains: the three neighbours other than the one close behind.
  std::array<std::int32_t, 3> others;
};

// A byte's new value from the sum of its four neighbours: the sum div 4.
inline std::uint8_t SmoothedByte(unsigned sum) { return static_cast<std::uint8_t>(sum >> 2); }

SpanPlan MakeSpanPlan(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d);

// The instructions a form may use: those the build targets everywhere (SSE2
// on x86-64, WebAssembly's 128-bit vectors in the page), or 256-bit vectors
// (AVX2) where the processor has them.
enum class SpanVectors { kBuild, kAvx2 };

// AVX2 when this processor has it, else the build's.
SpanVectors FastestSpanVectors();

// Offsets lo..hi of `memory`, and all their neighbours, lie inside `memory`
// without wrapping. `vectors` is the build's or what FastestSpanVectors gave.
void SmoothSpan(std::uint8_t* memory, std::int32_t lo, std::int32_t hi, const SpanPlan& plan,
                SpanVectors vectors);

}  // namespace intro
