/*
 * Draws lines and filled triangles by stepping 16.16 coordinates, with no clipping at the screen's
 * sides. Both line drawers share one walker and differ in what they do with each point: one writes
 * display memory and waits for the clock, the other stores into the offscreen buffer. Triangles
 * become one span a row in that buffer, which must be allocated first.
 */
#include "intro/kernel/lines.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "intro/globals.h"
#include "platform/pc/display_memory.h"

namespace intro {
namespace {

constexpr std::int32_t kOne = 65536;  // 1.0 in 16.16

// 16.16 additions wrap like the 32-bit registers they stand for.
std::int32_t Advance(std::int32_t value, std::int32_t step) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(step));
}
std::int32_t Retreat(std::int32_t value, std::int32_t step) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) - static_cast<std::uint32_t>(step));
}

// The upper 16 bits: floor(value / 65536), int(-1) = -1.
std::int16_t IntPart(std::int32_t value) { return static_cast<std::int16_t>(value >> 16); }

// (d * 65536) div e, truncating, 0 for an edge without height. The one
// quotient that does not fit 32 bits, -2^31 div -1, wraps instead of trapping.
std::int32_t Step(std::int16_t d, std::int16_t e) {
  if (e == 0) return 0;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(d) * kOne / e);
}

// The offset wraps at 65536: x = 320 lands in column 0 of the row below, and (0, 205) comes round
// to offset 64.
std::uint16_t PixelOffset(std::int16_t x, std::int16_t y) { return static_cast<std::uint16_t>(y * 320 + x); }

// The offscreen buffer ends at 64000: a byte that falls past it is dropped.
void StoreOffscreen(std::uint16_t offset, std::uint8_t colour) {
  if (offset < kFrameBytes) globals().offscreen_buffer[offset] = colour;
}

template <typename Plot>
void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, Plot plot) {
  const auto dx = static_cast<std::int16_t>(x2 - x1);
  const auto dy = static_cast<std::int16_t>(y2 - y1);
  // A tie goes to the y-major branch, so dy is 0 there only for a single point, which is still
  // plotted once.
  if (std::abs(dx) > std::abs(dy)) {
    const std::int32_t step = Step(dy, dx);
    std::int32_t v = y1 * kOne;
    if (x1 > x2) {
      for (int x = x1; x >= x2; --x) {
        // dx is negative here, so the quotient is the change for x + 1 and walking left subtracts
        // it.
        v = Retreat(v, step);
        plot(static_cast<std::int16_t>(x), IntPart(v));
      }
    } else {
      for (int x = x1; x <= x2; ++x) {
        // The step comes before the plot: (0,0) to (3,1) has step 21845 and plots y = 0, 0, 0, 1.
        v = Advance(v, step);
        plot(static_cast<std::int16_t>(x), IntPart(v));
      }
    }
  } else {
    const std::int32_t step = Step(dx, dy);
    std::int32_t u = x1 * kOne;
    if (y1 > y2) {
      for (int y = y1; y >= y2; --y) {
        u = Retreat(u, step);
        plot(IntPart(u), static_cast<std::int16_t>(y));
      }
    } else {
      for (int y = y1; y <= y2; ++y) {
        u = Advance(u, step);
        plot(IntPart(u), static_cast<std::int16_t>(y));
      }
    }
  }
}

}  // namespace

void SlowLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
  Line(x1, y1, x2, y2, [colour](std::int16_t x, std::int16_t y) {
    platform::WriteDisplay(PixelOffset(x, y), colour);
    WaitTick();
  });
}

void BufferLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
  Line(x1, y1, x2, y2,
       [colour](std::int16_t x, std::int16_t y) { StoreOffscreen(PixelOffset(x, y), colour); });
}

void FillSpan(std::int16_t xs, std::int16_t xe, std::int16_t y, std::uint8_t colour, Buffer target) {
  const std::uint16_t end = PixelOffset(xe, y);
  const auto word = static_cast<std::uint16_t>(colour << 8 | colour);
  std::uint16_t p = PixelOffset(xs, y);
  // The body runs at least once, so equal ends still write two bytes. Whole words make the right
  // end depend on the width: 10 to 12 fills 10 and 11, 10 to 13 fills 10 to 13.
  do {
    if (target == Buffer::kDisplayMemory) {
      platform::WriteDisplayWord(p, word);
    } else {
      StoreOffscreen(p, colour);
      StoreOffscreen(static_cast<std::uint16_t>(p + 1), colour);
    }
    p = static_cast<std::uint16_t>(p + 2);
  } while (p < end);
}

void FillTriangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t x3,
                  std::int16_t y3, std::uint8_t colour) {
  if (y2 > y3) {
    std::swap(x2, x3);
    std::swap(y2, y3);
  }
  if (y1 > y3) {
    std::swap(x1, x3);
    std::swap(y1, y3);
  }
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const std::int32_t e12 = Step(static_cast<std::int16_t>(x2 - x1), static_cast<std::int16_t>(y2 - y1));
  const std::int32_t e23 = Step(static_cast<std::int16_t>(x3 - x2), static_cast<std::int16_t>(y3 - y2));
  // Both differences are reversed, so the signs cancel and this is still the change for one row
  // down.
  const std::int32_t e13 = Step(static_cast<std::int16_t>(x1 - x3), static_cast<std::int16_t>(y1 - y3));

  std::int32_t a = x1 * kOne;
  std::int32_t b = a;
  for (int y = y1; y < y2; ++y) {
    a = Advance(a, e12);
    b = Advance(b, e13);
    // The middle vertex may lie on either side of the long edge, hence min and max. For (60,40),
    // (250,90), (140,180), row 40 has a = 63.8 and b = 60.57: a span from 60 to 63.
    FillSpan(IntPart(std::min(a, b)), IntPart(std::max(a, b)), static_cast<std::int16_t>(y), colour,
             Buffer::kOffscreenBuffer);
  }
  // b carries on down the long edge; only the short edge changes. Row y3 is not drawn.
  std::int32_t d = x2 * kOne;
  for (int y = y2; y < y3; ++y) {
    d = Advance(d, e23);
    b = Advance(b, e13);
    FillSpan(IntPart(std::min(b, d)), IntPart(std::max(b, d)), static_cast<std::int16_t>(y), colour,
             Buffer::kOffscreenBuffer);
  }
}

}  // namespace intro
