// The chain forms of the averaging pass on 256-bit vectors, for x86-64
// processors that have AVX2 (smoothing_span.h has the forms and their plan).
#pragma once

#include <array>
#include <cstdint>

namespace intro {

bool ProcessorHasAvx2();

// The bytes from lo on, 32 at a time while 32 more fit up to hi, of a pass
// whose one neighbour close behind is 1 byte (ChainOfOneAvx2) or 2 bytes
// (ChainOfTwoAvx2) back and whose other three neighbours, `others`, lie 32 or
// more bytes behind or not behind at all. Returns the first byte not done.
std::int32_t ChainOfOneAvx2(std::uint8_t* memory, std::int32_t lo, std::int32_t hi,
                            const std::array<std::int32_t, 3>& others);
std::int32_t ChainOfTwoAvx2(std::uint8_t* memory, std::int32_t lo, std::int32_t hi,
                            const std::array<std::int32_t, 3>& others);

}  // namespace intro
