#include "intro/kernel/smoothing_span.h"

#include <algorithm>
#include <cstring>

#include "intro/kernel/display.h"

#if defined(__x86_64__)
#include "intro/kernel/smoothing_span_avx2.h"
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace intro {
namespace {

#if defined(__wasm_simd128__)
// A vector the compiler cannot see into. A multiply by a constant vector of
// powers of two it would split into a shift for each lane on its own, which
// costs this instruction set an extract and a replace a lane; kept opaque, it
// stays one multiply.
v128_t Opaque(v128_t vector) {
  __asm__("" : "+r"(vector));
  return vector;
}
#endif

// The definition itself, for spans too short for a block.
void Sequential(std::uint8_t* memory, std::int32_t lo, std::int32_t hi, const SpanPlan& plan) {
  const auto [a, b, c, d] = plan.offsets;
  for (std::int32_t i = lo; i <= hi; ++i) {
    memory[i] = SmoothedByte(memory[i + a] + memory[i + b] + memory[i + c] + memory[i + d]);
  }
}

void Blocks(std::uint8_t* memory, std::int32_t lo, std::int32_t hi, const SpanPlan& plan) {
  // Plain names, not a structured binding: the vector lambdas below use them.
  const std::int32_t a = plan.offsets[0], b = plan.offsets[1], c = plan.offsets[2], d = plan.offsets[3];
  std::int32_t i = lo;
#if defined(__SSE2__)
  // A block as long as the nearest neighbour behind (to 64 bytes, in whole
  // eights): its reads of the block before then meet that block's stores
  // one for one, which the processor forwards without waiting for them.
  const std::int32_t length = std::min(64, -plan.nearest_behind / 8 * 8);
  const __m128i zero = _mm_setzero_si128();
  const auto load = [&](std::int32_t at, bool sixteen) {
    const auto* from = reinterpret_cast<const __m128i*>(memory + at);
    return sixteen ? _mm_loadu_si128(from) : _mm_loadl_epi64(from);
  };
  const auto average = [&](std::int32_t at, bool sixteen) {
    const __m128i va = load(at + a, sixteen), vb = load(at + b, sixteen);
    const __m128i vc = load(at + c, sixteen), vd = load(at + d, sixteen);
    const auto half = [&](auto unpack) {
      const __m128i sum = _mm_add_epi16(_mm_add_epi16(unpack(va, zero), unpack(vb, zero)),
                                        _mm_add_epi16(unpack(vc, zero), unpack(vd, zero)));
      return _mm_srli_epi16(sum, 2);
    };
    return _mm_packus_epi16(half([](__m128i x, __m128i z) { return _mm_unpacklo_epi8(x, z); }),
                            half([](__m128i x, __m128i z) { return _mm_unpackhi_epi8(x, z); }));
  };
  for (; hi - i + 1 >= length; i += length) {
    std::int32_t k = 0;
    for (; k + 16 <= length; k += 16) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(memory + i + k), average(i + k, true));
    }
    if (k < length) _mm_storel_epi64(reinterpret_cast<__m128i*>(memory + i + k), average(i + k, false));
  }
#elif defined(__wasm_simd128__)
  // Blocks as the SSE2 form has them.
  const std::int32_t length = std::min(64, -plan.nearest_behind / 8 * 8);
  const auto average = [&](std::int32_t at, bool sixteen) {
    const auto load = [&](std::int32_t offset) {
      return sixteen ? wasm_v128_load(memory + at + offset) : wasm_v128_load64_zero(memory + at + offset);
    };
    const v128_t va = load(a), vb = load(b), vc = load(c), vd = load(d);
    const auto half = [&](auto widen) {
      return wasm_u16x8_shr(
          wasm_i16x8_add(wasm_i16x8_add(widen(va), widen(vb)), wasm_i16x8_add(widen(vc), widen(vd))), 2);
    };
    return wasm_u8x16_narrow_i16x8(half([](v128_t x) { return wasm_u16x8_extend_low_u8x16(x); }),
                                   half([](v128_t x) { return wasm_u16x8_extend_high_u8x16(x); }));
  };
  for (; hi - i + 1 >= length; i += length) {
    std::int32_t k = 0;
    for (; k + 16 <= length; k += 16) wasm_v128_store(memory + i + k, average(i + k, true));
    if (k < length) wasm_v128_store64_lane(memory + i + k, average(i + k, false), 0);
  }
#else
  for (; hi - i + 1 >= kSmoothingBlock; i += kSmoothingBlock) {
    std::uint8_t averages[kSmoothingBlock];
    const std::uint8_t* pa = memory + i + a;
    const std::uint8_t* pb = memory + i + b;
    const std::uint8_t* pc = memory + i + c;
    const std::uint8_t* pd = memory + i + d;
    for (int k = 0; k < kSmoothingBlock; ++k) averages[k] = SmoothedByte(pa[k] + pb[k] + pc[k] + pd[k]);
    std::memcpy(memory + i, averages, kSmoothingBlock);
  }
#endif
  Sequential(memory, i, hi, plan);
}

// The pass is a chain: a byte's new value feeds every later byte that has it
// as a neighbour behind it. Here one neighbour is kLag bytes behind, the
// others a block or more behind or not behind at all. With floor division,
// (s1 + (s0 + x) div 4) div 4 equals (s0 + 4 s1 + x) div 16: the next four
// bytes of a chain whose last new value is x are (u0 + x) div 4,
// (u1 + x) div 16, (u2 + x) div 64 and (u3 + x) div 256, where u is the
// running sum of s0, 4 s1, 16 s2 and 64 s3 (s being the sum of the other three
// neighbours). Only the fourth waits for x; the u need no new value at all.
// u3 + x is at most 65280, so every lane fits 16 bits.
template <int kLag>
void Chain(std::uint8_t* memory, std::int32_t lo, std::int32_t hi, const SpanPlan& plan,
           SpanVectors vectors) {
  constexpr int kStep = 4 * kLag;  // bytes of one four-step stride of every chain
  static_assert(kSmoothingBlock % kStep == 0);
  std::int32_t i = lo;
#if defined(__x86_64__)
  static_assert(kSmoothingBlock == 32, "the 256-bit chains take 32 bytes a step");
  if (vectors == SpanVectors::kAvx2) {
    i = kLag == 1 ? ChainOfOneAvx2(memory, lo, hi, plan.others) : ChainOfTwoAvx2(memory, lo, hi, plan.others);
  }
#else
  static_cast<void>(vectors);  // the build's are the only ones
#endif
  // Plain names, not a structured binding: the vector lambda below uses them.
  const std::int32_t p = plan.others[0], q = plan.others[1], r = plan.others[2];
  unsigned behind[kLag];
  for (int j = 0; j < kLag; ++j) behind[j] = memory[i - kLag + j];
#if defined(__SSE2__)
  // Eight lanes: two strides for a chain of one, one stride of each of the
  // two chains for a chain of two.
  static_assert(kStep * (3 - kLag) == 8);
  const __m128i zero = _mm_setzero_si128();
  const __m128i weights =
      kLag == 1 ? _mm_setr_epi16(1, 4, 16, 64, 1, 4, 16, 64) : _mm_setr_epi16(1, 1, 4, 4, 16, 16, 64, 64);
  // v div 2^k as the high half of v * 2^(16 - k).
  const __m128i divisors =
      kLag == 1 ? _mm_setr_epi16(1 << 14, 1 << 12, 1 << 10, 1 << 8, 1 << 14, 1 << 12, 1 << 10, 1 << 8)
                : _mm_setr_epi16(1 << 14, 1 << 14, 1 << 12, 1 << 12, 1 << 10, 1 << 10, 1 << 8, 1 << 8);
  // Keeps the running sums of a chain of one inside their stride.
  const __m128i within_one = _mm_setr_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i within_two = _mm_setr_epi16(0, 0, -1, -1, 0, 0, -1, -1);
  const auto eight = [&](std::int32_t at) {
    const auto bytes = [&](std::int32_t offset) {
      return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(memory + at + offset)), zero);
    };
    __m128i u = _mm_mullo_epi16(_mm_add_epi16(_mm_add_epi16(bytes(p), bytes(q)), bytes(r)), weights);
    __m128i base;
    if constexpr (kLag == 1) {
      u = _mm_add_epi16(u, _mm_and_si128(_mm_slli_si128(u, 2), within_one));
      u = _mm_add_epi16(u, _mm_and_si128(_mm_slli_si128(u, 4), within_two));
      const unsigned first = behind[0];
      const unsigned second = (static_cast<unsigned>(_mm_extract_epi16(u, 3)) + first) >> 8;
      behind[0] = (static_cast<unsigned>(_mm_extract_epi16(u, 7)) + second) >> 8;
      const __m128i pair = _mm_cvtsi32_si128(static_cast<int>(first | second << 16));
      const __m128i doubled = _mm_unpacklo_epi16(pair, pair);
      base = _mm_unpacklo_epi32(doubled, doubled);
    } else {
      u = _mm_add_epi16(u, _mm_slli_si128(u, 4));
      u = _mm_add_epi16(u, _mm_slli_si128(u, 8));
      base = _mm_set1_epi32(static_cast<int>(behind[0] | behind[1] << 16));
      behind[0] = (static_cast<unsigned>(_mm_extract_epi16(u, 6)) + behind[0]) >> 8;
      behind[1] = (static_cast<unsigned>(_mm_extract_epi16(u, 7)) + behind[1]) >> 8;
    }
    return _mm_mulhi_epu16(_mm_add_epi16(u, base), divisors);
  };
  for (; hi - i + 1 >= 16; i += 16) {
    const __m128i low = eight(i);
    const __m128i high = eight(i + 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(memory + i), _mm_packus_epi16(low, high));
  }
#elif defined(__wasm_simd128__)
  // Eight steps of one chain in 16-bit lanes, two strides of four, from x,
  // the chain's value before the first; x becomes the value after the last.
  // The byte k steps into a stride is (u_k + b) div 4^(k+1), b the value
  // before the stride, which is ((u_k + b) * 4^(3-k)) div 256: one multiply
  // and one shift for every lane (u_k + b times 4^(3-k) is at most 65280),
  // where a high-half multiply would cost this instruction set three. The
  // strides are the vector's two 64-bit halves, so the running sums move up
  // a stride by whole-half shifts.
  const v128_t weights = Opaque(wasm_i16x8_make(1, 4, 16, 64, 1, 4, 16, 64));
  const v128_t scales = Opaque(wasm_i16x8_make(64, 16, 4, 1, 64, 16, 4, 1));
  const auto eight_steps = [&](v128_t sums, unsigned& x) {
    v128_t u = wasm_i16x8_mul(sums, weights);
    u = wasm_i16x8_add(u, wasm_i64x2_shl(u, 16));
    u = wasm_i16x8_add(u, wasm_i64x2_shl(u, 32));
    const unsigned first = x;
    const unsigned second = (wasm_u16x8_extract_lane(u, 3) + first) >> 8;
    x = (wasm_u16x8_extract_lane(u, 7) + second) >> 8;
    const v128_t pair = wasm_i32x4_splat(static_cast<std::int32_t>(first | second << 16));
    const v128_t base = wasm_i16x8_shuffle(pair, pair, 0, 0, 0, 0, 1, 1, 1, 1);
    return wasm_u16x8_shr(wasm_i16x8_mul(wasm_i16x8_add(u, base), scales), 8);
  };
  if constexpr (kLag == 1) {
    // Sixteen bytes are sixteen steps of the one chain.
    const auto sums = [&](std::int32_t at) {
      const auto bytes = [&](std::int32_t offset) { return wasm_u16x8_load8x8(memory + at + offset); };
      return wasm_i16x8_add(wasm_i16x8_add(bytes(p), bytes(q)), bytes(r));
    };
    for (; hi - i + 1 >= 16; i += 16) {
      const v128_t low = eight_steps(sums(i), behind[0]);
      const v128_t high = eight_steps(sums(i + 8), behind[0]);
      wasm_v128_store(memory + i, wasm_u8x16_narrow_i16x8(low, high));
    }
  } else {
    // Sixteen bytes are eight steps of each chain: the even bytes are one
    // chain and the low byte of each word, the odd bytes the other. The two
    // chains' steps interleave, each waiting on its own value only.
    const v128_t low_bytes = wasm_i16x8_splat(0x00ff);
    for (; hi - i + 1 >= 16; i += 16) {
      v128_t even_sums = wasm_i64x2_const(0, 0);
      v128_t odd_sums = wasm_i64x2_const(0, 0);
      for (const std::int32_t offset : {p, q, r}) {
        const v128_t words = wasm_v128_load(memory + i + offset);
        even_sums = wasm_i16x8_add(even_sums, wasm_v128_and(words, low_bytes));
        odd_sums = wasm_i16x8_add(odd_sums, wasm_u16x8_shr(words, 8));
      }
      const v128_t even = eight_steps(even_sums, behind[0]);
      const v128_t odd = eight_steps(odd_sums, behind[1]);
      wasm_v128_store(memory + i, wasm_v128_or(even, wasm_i16x8_shl(odd, 8)));
    }
  }
#else
  for (; hi - i + 1 >= kStep; i += kStep) {
    for (int j = 0; j < kLag; ++j) {
      const unsigned x = behind[j];
      unsigned s[4];
      for (int n = 0; n < 4; ++n) {
        const std::int32_t at = i + j + n * kLag;
        s[n] = memory[at + p] + memory[at + q] + memory[at + r];
      }
      const unsigned u1 = s[0] + (s[1] << 2);
      const unsigned u2 = u1 + (s[2] << 4);
      const unsigned u3 = u2 + (s[3] << 6);
      memory[i + j] = SmoothedByte(s[0] + x);
      memory[i + j + kLag] = static_cast<std::uint8_t>((u1 + x) >> 4);
      memory[i + j + 2 * kLag] = static_cast<std::uint8_t>((u2 + x) >> 6);
      behind[j] = (u3 + x) >> 8;
      memory[i + j + 3 * kLag] = static_cast<std::uint8_t>(behind[j]);
    }
  }
#endif
  Sequential(memory, i, hi, plan);
}

}  // namespace

SpanPlan MakeSpanPlan(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d) {
  SpanPlan plan{{a, b, c, d}, 0, 0, -static_cast<std::int32_t>(kFrameBytes), SpanForm::kBlocks, {}};
  int close_count = 0;
  int close_index = 0;
  for (int n = 0; n < 4; ++n) {
    const std::int32_t offset = plan.offsets[n];
    plan.lowest = std::min(plan.lowest, offset);
    plan.highest = std::max(plan.highest, offset);
    if (offset < 0) plan.nearest_behind = std::max(plan.nearest_behind, offset);
    if (offset < 0 && offset > -kSmoothingBlock) {
      ++close_count;
      close_index = n;
    }
  }
  if (close_count == 0) return plan;
  const std::int32_t lag = -plan.offsets[close_index];
  if (close_count > 1 || lag > 2) {
    plan.form = SpanForm::kSequential;
    return plan;
  }
  plan.form = lag == 1 ? SpanForm::kChainOfOne : SpanForm::kChainOfTwo;
  int m = 0;
  for (int n = 0; n < 4; ++n) {
    if (n != close_index) plan.others[m++] = plan.offsets[n];
  }
  return plan;
}

SpanVectors FastestSpanVectors() {
#if defined(__x86_64__)
  static const SpanVectors fastest = ProcessorHasAvx2() ? SpanVectors::kAvx2 : SpanVectors::kBuild;
  return fastest;
#else
  return SpanVectors::kBuild;
#endif
}

void SmoothSpan(std::uint8_t* memory, std::int32_t lo, std::int32_t hi, const SpanPlan& plan,
                SpanVectors vectors) {
  switch (plan.form) {
    case SpanForm::kBlocks: return Blocks(memory, lo, hi, plan);
    case SpanForm::kChainOfOne: return Chain<1>(memory, lo, hi, plan, vectors);
    case SpanForm::kChainOfTwo: return Chain<2>(memory, lo, hi, plan, vectors);
    case SpanForm::kSequential: return Sequential(memory, lo, hi, plan);
  }
}

}  // namespace intro
