// The neighbour-averaging filter behind every soft effect: one in-place pass,
// in ascending order, replacing each byte of a range by the average of four
// other bytes.
#pragma once

#include <cstdint>

#include "intro/kernel/display.h"

namespace intro {

struct SmoothInstance {
  Buffer buffer;
  std::int32_t first;  // first and last offset written, both inclusive
  std::int32_t last;
  std::int16_t a, b, c, d;  // neighbour offsets
};

// Every use of the filter in the show.
inline constexpr SmoothInstance kTitleMelt{Buffer::kDisplayMemory, 1, 64000, 640, -1, 1, -640};
inline constexpr SmoothInstance kSwirlSmoothing{Buffer::kOffscreenBuffer, 11000, 52000, 320, -1, 1, -320};
inline constexpr SmoothInstance kPrismTrail{Buffer::kOffscreenBuffer, 5000, 55000, 640, -100, 100, -640};
inline constexpr SmoothInstance kPrismMelt{Buffer::kOffscreenBuffer, 5000, 60000, 320, -40, 40, -320};
inline constexpr SmoothInstance kSmoulder{Buffer::kDisplayMemory, 1, 64000, 180, -1, 1, -180};
inline constexpr SmoothInstance kCreditsSmoothing{Buffer::kOffscreenBuffer, 12800, 58500, 320, -2, 2, -320};

// Display offsets wrap modulo 65536. On the offscreen buffer a neighbour
// outside offsets 0..63999 reads as 0 and a write there is dropped.
void SmoothRange(Buffer buffer, std::int32_t first, std::int32_t last, std::int16_t a, std::int16_t b,
                 std::int16_t c, std::int16_t d);

// One pass of an instance.
inline void SmoothRange(const SmoothInstance& i) {
  SmoothRange(i.buffer, i.first, i.last, i.a, i.b, i.c, i.d);
}

}  // namespace intro
