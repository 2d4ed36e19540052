#include "intro/kernel/smoothing.h"

#include <algorithm>

#include "intro/globals.h"
#include "intro/kernel/smoothing_span.h"
#include "platform/pc/clock.h"
#include "platform/pc/costs.h"
#include "platform/pc/display_memory.h"

namespace intro {
namespace {

// Four reads and one write of display memory for every byte.
constexpr platform::Nanoseconds kDisplayByteNs = 5 * platform::kDisplayAccessNs;

// In main memory nothing waits on the bus, and a byte costs the processor's
// own work, on the 486DX at 33 MHz: four loads and adds (8 cycles), the shift
// (2), the store (1), the loop's count, compare and jump (5). This is what sets
// the frame rate of the scenes that smooth their buffer every frame.
constexpr std::int64_t kOffscreenCyclesPerByte = 16;

std::uint16_t DisplayOffset(std::int64_t offset) { return static_cast<std::uint16_t>(offset); }

// One byte with 16-bit offsets, for the stretches whose neighbours wrap
// around the display segment.
void DisplayByteWrapping(std::int64_t i, const SpanPlan& plan) {
  auto& memory = platform::display_memory();
  const auto [a, b, c, d] = plan.offsets;
  memory[DisplayOffset(i)] = SmoothedByte(memory[DisplayOffset(i + a)] + memory[DisplayOffset(i + b)] +
                                          memory[DisplayOffset(i + c)] + memory[DisplayOffset(i + d)]);
}

// Display bytes lo..hi, their time not yet charged.
void DisplayStretch(std::int64_t lo, std::int64_t hi, const SpanPlan& plan) {
  const std::int64_t plain_first = std::max<std::int64_t>(0, -plan.lowest);
  const std::int64_t plain_last = platform::kDisplayMemorySize - 1 - plan.highest;
  while (lo <= hi) {
    if (lo >= plain_first && lo <= plain_last) {
      const std::int64_t end = std::min(hi, plain_last);
      SmoothSpan(platform::display_memory().data(), static_cast<std::int32_t>(lo),
                 static_cast<std::int32_t>(end), plan, FastestSpanVectors());
      lo = end + 1;
    } else {
      DisplayByteWrapping(lo++, plan);
    }
  }
}

// One byte through the charged accesses, so that the beam composes its rows
// at the very access that reaches them.
void DisplayByteCharged(std::int64_t i, const SpanPlan& plan) {
  const auto [a, b, c, d] = plan.offsets;
  const unsigned sum =
      platform::ReadDisplay(DisplayOffset(i + a)) + platform::ReadDisplay(DisplayOffset(i + b)) +
      platform::ReadDisplay(DisplayOffset(i + c)) + platform::ReadDisplay(DisplayOffset(i + d));
  platform::WriteDisplay(DisplayOffset(i), SmoothedByte(sum));
}

// The bytes that end before the clock's next deadline run straight on memory
// and have their time charged at once: no row is composed while they run, so
// the beam sees what byte-by-byte access would show it.
void SmoothDisplay(std::int32_t first, std::int32_t last, const SpanPlan& plan) {
  platform::RunDisplaySteps(
      std::int64_t{last} - first + 1, kDisplayByteNs,
      [&](std::int64_t k, std::int64_t n) { DisplayStretch(first + k, first + k + n - 1, plan); },
      [&](std::int64_t k) { DisplayByteCharged(first + k, plan); });
  // The stretches went straight to memory: the trace is told what they reached.
  if (last >= first) {
    platform::MarkDisplayWritten(DisplayOffset(first),
                                 static_cast<std::uint32_t>(std::int64_t{last} - first + 1));
  }
}

// Outside offsets 0..63999 the offscreen buffer has nothing: a neighbour
// there reads as 0 and a write there is dropped.
void SmoothOffscreenChecked(std::int32_t first, std::int32_t last, const SpanPlan& plan) {
  const auto at = [](std::int64_t offset) -> unsigned {
    return offset >= 0 && offset < kFrameBytes ? globals().offscreen_buffer[offset] : 0;
  };
  for (std::int64_t i = first; i <= last; ++i) {
    const auto [a, b, c, d] = plan.offsets;
    const std::uint8_t value = SmoothedByte(at(i + a) + at(i + b) + at(i + c) + at(i + d));
    if (i >= 0 && i < kFrameBytes) globals().offscreen_buffer[i] = value;
  }
}

void SmoothOffscreen(std::int32_t first, std::int32_t last, const SpanPlan& plan) {
  if (first > last) return;
  const bool inside =
      std::int64_t{first} + plan.lowest >= 0 && std::int64_t{last} + plan.highest < kFrameBytes;
  if (inside) {
    SmoothSpan(globals().offscreen_buffer, first, last, plan, FastestSpanVectors());
  } else {
    SmoothOffscreenChecked(first, last, plan);
  }
  // Charged after the pass: it touches no display memory, so nothing the beam
  // shows depends on when within it the time passes.
  platform::SpendProcessorCycles((std::int64_t{last} - first + 1) * kOffscreenCyclesPerByte);
}

}  // namespace

void SmoothRange(Buffer buffer, std::int32_t first, std::int32_t last, std::int16_t a, std::int16_t b,
                 std::int16_t c, std::int16_t d) {
  const SpanPlan plan = MakeSpanPlan(a, b, c, d);
  if (buffer == Buffer::kDisplayMemory) {
    SmoothDisplay(first, last, plan);
  } else {
    SmoothOffscreen(first, last, plan);
  }
}

}  // namespace intro
