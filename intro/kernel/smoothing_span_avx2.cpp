#include "intro/kernel/smoothing_span_avx2.h"

#include <immintrin.h>

namespace intro {
namespace {

// Sixteen steps of one chain, y_n = (s_n + y_(n-1)) div 4, in 16-bit lanes,
// from x, the chain's value before the first; x becomes the value after the
// last.
//
// With floor division (s1 + (s0 + b) div 4) div 4 equals (s0 + 4 s1 + b) div 16,
// so step k of a group of four is (U_k + b) div 4^(k+1), with
// U_k = s_0 + 4 s_1 + ... + 4^k s_k and b the value before the group: no step
// waits for another inside a group, and U_3 + b is at most 65280, which fits
// the lane. The same rule one level up: the value after group g is
// (G_0 + 256 G_1 + ... + 256^g G_g + x) div 256^(g+1), G being each group's
// U_3, which gives every group its b from x at once, in 64-bit lanes, and the
// chain itself waits on one add and one shift every sixteen steps.
[[gnu::target("avx2")]] inline __m256i SixteenSteps(__m256i s, std::uint64_t& x) {
  const __m256i weights = _mm256_setr_epi16(1, 4, 16, 64, 1, 4, 16, 64, 1, 4, 16, 64, 1, 4, 16, 64);
  // v div 4^(k+1) as the high half of v * 2^(14 - 2k).
  const __m256i divisors =
      _mm256_setr_epi16(1 << 14, 1 << 12, 1 << 10, 1 << 8, 1 << 14, 1 << 12, 1 << 10, 1 << 8, 1 << 14,
                        1 << 12, 1 << 10, 1 << 8, 1 << 14, 1 << 12, 1 << 10, 1 << 8);
  const __m256i group_shifts = _mm256_setr_epi64x(0, 8, 16, 24);
  const __m256i upper_groups = _mm256_setr_epi64x(0, 0, -1, -1);
  // The low word of each group's 64 bits into all four of its words.
  const __m256i spread = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9, 0, 1, 0, 1, 0, 1, 0,
                                          1, 8, 9, 8, 9, 8, 9, 8, 9);
  __m256i u = _mm256_mullo_epi16(s, weights);
  u = _mm256_add_epi16(u, _mm256_slli_epi64(u, 16));
  u = _mm256_add_epi16(u, _mm256_slli_epi64(u, 32));
  // 256^g G_g in group g, then the running sums over the groups.
  const __m256i weighted = _mm256_sllv_epi64(_mm256_srli_epi64(u, 48), group_shifts);
  __m256i sums = _mm256_add_epi64(weighted, _mm256_slli_si256(weighted, 8));
  sums = _mm256_add_epi64(
      sums, _mm256_and_si256(_mm256_permute4x64_epi64(sums, _MM_SHUFFLE(1, 1, 1, 1)), upper_groups));
  const __m256i before = _mm256_sub_epi64(sums, weighted);  // of the groups before each
  __m256i bases = _mm256_srlv_epi64(_mm256_add_epi64(before, _mm256_set1_epi64x(static_cast<long long>(x))),
                                    group_shifts);
  bases = _mm256_shuffle_epi8(bases, spread);
  x = (static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 3)) + x) >> 32;
  return _mm256_mulhi_epu16(_mm256_add_epi16(u, bases), divisors);
}

[[gnu::target("avx2")]] inline __m256i Widened(const std::uint8_t* from) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
}

// The sums of the three other neighbours of the 16 bytes from `at` on.
[[gnu::target("avx2")]] inline __m256i SixteenSums(const std::uint8_t* at,
                                                   const std::array<std::int32_t, 3>& others) {
  return _mm256_add_epi16(_mm256_add_epi16(Widened(at + others[0]), Widened(at + others[1])),
                          Widened(at + others[2]));
}

}  // namespace

bool ProcessorHasAvx2() { return __builtin_cpu_supports("avx2"); }

// Each 32 bytes are two runs of sixteen steps, the second from the first's
// last value. The other neighbours are read before the block is stored: those
// ahead still hold their old values, those behind were stored with an
// earlier block.
[[gnu::target("avx2")]] std::int32_t ChainOfOneAvx2(std::uint8_t* memory, std::int32_t lo, std::int32_t hi,
                                                    const std::array<std::int32_t, 3>& others) {
  std::uint64_t x = memory[lo - 1];
  std::int32_t i = lo;
  for (; hi - i + 1 >= 32; i += 32) {
    const __m256i low = SixteenSteps(SixteenSums(memory + i, others), x);
    const __m256i high = SixteenSteps(SixteenSums(memory + i + 16, others), x);
    // The pack interleaves the halves of its two sources; the permute puts
    // the bytes back in order.
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), _MM_SHUFFLE(3, 1, 2, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(memory + i), bytes);
  }
  return i;
}

// Each 32 bytes are sixteen steps of each chain: the even bytes are one
// chain and the low byte of each word, the odd bytes the other.
[[gnu::target("avx2")]] std::int32_t ChainOfTwoAvx2(std::uint8_t* memory, std::int32_t lo, std::int32_t hi,
                                                    const std::array<std::int32_t, 3>& others) {
  const __m256i low_bytes = _mm256_set1_epi16(0x00ff);
  std::uint64_t even = memory[lo - 2];
  std::uint64_t odd = memory[lo - 1];
  std::int32_t i = lo;
  for (; hi - i + 1 >= 32; i += 32) {
    __m256i even_sums = _mm256_setzero_si256();
    __m256i odd_sums = _mm256_setzero_si256();
    for (const std::int32_t offset : others) {
      const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(memory + i + offset));
      even_sums = _mm256_add_epi16(even_sums, _mm256_and_si256(words, low_bytes));
      odd_sums = _mm256_add_epi16(odd_sums, _mm256_srli_epi16(words, 8));
    }
    const __m256i even_bytes = SixteenSteps(even_sums, even);
    const __m256i odd_bytes = SixteenSteps(odd_sums, odd);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(memory + i),
                        _mm256_or_si256(even_bytes, _mm256_slli_epi16(odd_bytes, 8)));
  }
  return i;
}

}  // namespace intro
