/*
 * Wraps ISA-L's reflected gzip CRC, which does zlib's inversions of `crc` itself.
 */
#include "platform/pc/trace_crc32.h"

#include <isa-l/crc.h>

namespace platform {

std::uint32_t TraceCrc32(std::uint32_t crc, const std::uint8_t* bytes, std::size_t size) {
  return crc32_gzip_refl(crc, bytes, size);
}

}  // namespace platform
