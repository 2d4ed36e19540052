// The CRC-32 the trace hashes the screen with: zlib's, worked out by ISA-L,
// which folds with carry-less multiplication, several times as fast. The
// programs take it from a module of their own (trace_crc32_module.cpp), so
// that a run that does not trace never loads ISA-L; the tests and tools link
// it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// zlib's CRC-32 of `size` bytes, continued from `crc` (0 to begin). ISA-L's
// AVX-512 folding returns with the vector registers' upper halves in use; the
// trace clears them once it has hashed (trace.cpp).
std::uint32_t TraceCrc32(std::uint32_t crc, const std::uint8_t* bytes, std::size_t size);

// How the trace is given it (StartTrace).
using Crc32Function = std::uint32_t (*)(std::uint32_t crc, const std::uint8_t* bytes, std::size_t size);

// The module's one entry point: TraceCrc32 itself.
inline constexpr char kTraceCrc32EntryName[] = "TraceCrc32InModule";

}  // namespace platform
