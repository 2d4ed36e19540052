// The trace's CRC-32 as the programs load it (trace_crc32.h).
#include <type_traits>

#include "platform/pc/trace_crc32.h"

// C linkage and default visibility export the unmangled name, which must match
// kTraceCrc32EntryName; change both together.
extern "C" __attribute__((visibility("default"))) std::uint32_t TraceCrc32InModule(std::uint32_t crc,
                                                                                   const std::uint8_t* bytes,
                                                                                   std::size_t size) {
  return platform::TraceCrc32(crc, bytes, size);
}

// A lookup by name checks no types, so a mismatched signature stops the build here.
static_assert(std::is_same_v<decltype(&TraceCrc32InModule), platform::Crc32Function>);
