// Lines, spans and flat triangles, stepping edges in 16.16 fixed point.
// Offsets are 16-bit and wrap; on the offscreen buffer a byte whose offset is
// 64000 or more is dropped.
#pragma once

#include <cstdint>

#include "intro/kernel/display.h"

namespace intro {

// Into display memory, waiting for a clock tick after every pixel.
void SlowLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour);
// Into the offscreen buffer, without waiting.
void BufferLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour);
// One row from xs towards xe in word stores, at least one word.
void FillSpan(std::int16_t xs, std::int16_t xe, std::int16_t y, std::uint8_t colour, Buffer target);
// Into the offscreen buffer; the row of the lowest vertex is never filled.
void FillTriangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t x3,
                  std::int16_t y3, std::uint8_t colour);

}  // namespace intro
