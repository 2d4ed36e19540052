#include "platform/pc/trace_crc32.h"

#include <isa-l/crc.h>

#if defined(__x86_64__)
#include <immintrin.h>
#include <sys/platform/x86.h>
#endif

namespace platform {
namespace {

#if defined(__x86_64__)
// ISA-L's AVX-512 folding returns with the vector registers' upper halves
// still in use, and every SSE instruction after it pays for that (the
// averaging filter ran at under half its speed): they are cleared, as a
// compiler clears them after AVX code of its own.
__attribute__((target("avx"))) void ClearUpperVectorState() { _mm256_zeroupper(); }

// As the C library sees the processor: AVX that the system has enabled.
const bool kProcessorHasAvx = CPU_FEATURE_ACTIVE(AVX);
#endif

}  // namespace

std::uint32_t TraceCrc32(std::uint32_t crc, const std::uint8_t* bytes, std::size_t size) {
  crc = crc32_gzip_refl(crc, bytes, size);
#if defined(__x86_64__)
  if (kProcessorHasAvx) ClearUpperVectorState();
#endif
  return crc;
}

}  // namespace platform
