#include "intro/kernel/smoothing.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/clock.h"
#include "platform/costs.h"
#include "platform/display_memory.h"

namespace intro {
namespace {

// The pass is a chain: a byte's new value feeds every later byte that has it
// as a neighbour behind it. The fast forms below keep the order of that chain
// exactly; they only stop going through memory where a register will do.

// A block of bytes whose neighbours behind all lie before the block can be
// computed whole and stored afterwards.
constexpr int kBlock = 32;

// Four reads and one write of display memory for every byte.
constexpr platform::Nanoseconds kDisplayByteNs = 5 * platform::kDisplayAccessNs;

enum class Form { kBlocks, kChainOfOne, kChainOfTwo, kSequential };

struct Plan {
  std::array<std::int32_t, 4> offsets;
  std::int32_t lowest;   // min(0, offsets): how far behind the pass reads
  std::int32_t highest;  // max(0, offsets): how far ahead
  Form form;
  // For the chains: the three neighbours other than the one close behind.
  std::array<std::int32_t, 3> others;
};

Plan MakePlan(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d) {
  Plan plan{{a, b, c, d}, 0, 0, Form::kBlocks, {}};
  int close_count = 0;
  int close_index = 0;
  for (int n = 0; n < 4; ++n) {
    const std::int32_t offset = plan.offsets[n];
    plan.lowest = std::min(plan.lowest, offset);
    plan.highest = std::max(plan.highest, offset);
    if (offset < 0 && offset > -kBlock) {
      ++close_count;
      close_index = n;
    }
  }
  if (close_count == 0) return plan;
  const std::int32_t lag = -plan.offsets[close_index];
  if (close_count > 1 || lag > 2) {
    plan.form = Form::kSequential;
    return plan;
  }
  plan.form = lag == 1 ? Form::kChainOfOne : Form::kChainOfTwo;
  int m = 0;
  for (int n = 0; n < 4; ++n) {
    if (n != close_index) plan.others[m++] = plan.offsets[n];
  }
  return plan;
}

std::uint8_t Average(unsigned sum) { return static_cast<std::uint8_t>(sum >> 2); }

// The definition itself, for spans too short for a block.
void Sequential(std::uint8_t* memory, std::int32_t lo, std::int32_t hi, const Plan& plan) {
  const auto [a, b, c, d] = plan.offsets;
  for (std::int32_t i = lo; i <= hi; ++i) {
    memory[i] = Average(memory[i + a] + memory[i + b] + memory[i + c] + memory[i + d]);
  }
}

void Blocks(std::uint8_t* memory, std::int32_t lo, std::int32_t hi, const Plan& plan) {
  const auto [a, b, c, d] = plan.offsets;
  std::int32_t i = lo;
  for (; hi - i + 1 >= kBlock; i += kBlock) {
    std::uint8_t averages[kBlock];
    const std::uint8_t* pa = memory + i + a;
    const std::uint8_t* pb = memory + i + b;
    const std::uint8_t* pc = memory + i + c;
    const std::uint8_t* pd = memory + i + d;
    for (int k = 0; k < kBlock; ++k) averages[k] = Average(pa[k] + pb[k] + pc[k] + pd[k]);
    std::memcpy(memory + i, averages, kBlock);
  }
  Sequential(memory, i, hi, plan);
}

// One neighbour kLag bytes behind, the others a block or more behind or not
// behind at all: the sums of the other three are formed a block at a time,
// and the close neighbour's new value is carried in a register.
template <int kLag>
void Chain(std::uint8_t* memory, std::int32_t lo, std::int32_t hi, const Plan& plan) {
  const auto [p, q, r] = plan.others;
  unsigned behind[kLag];
  for (int j = 0; j < kLag; ++j) behind[j] = memory[lo - kLag + j];
  std::int32_t i = lo;
  for (; hi - i + 1 >= kBlock; i += kBlock) {
    std::uint16_t sums[kBlock];
    const std::uint8_t* pp = memory + i + p;
    const std::uint8_t* pq = memory + i + q;
    const std::uint8_t* pr = memory + i + r;
    for (int k = 0; k < kBlock; ++k) sums[k] = static_cast<std::uint16_t>(pp[k] + pq[k] + pr[k]);
    std::uint8_t* out = memory + i;
    for (int k = 0; k < kBlock; ++k) {
      const std::uint8_t value = Average(sums[k] + behind[k % kLag]);
      behind[k % kLag] = value;
      out[k] = value;
    }
  }
  Sequential(memory, i, hi, plan);
}

// Offsets lo..hi and all their neighbours lie inside `memory` without wrapping.
void SmoothSpan(std::uint8_t* memory, std::int32_t lo, std::int32_t hi, const Plan& plan) {
  switch (plan.form) {
    case Form::kBlocks: return Blocks(memory, lo, hi, plan);
    case Form::kChainOfOne: return Chain<1>(memory, lo, hi, plan);
    case Form::kChainOfTwo: return Chain<2>(memory, lo, hi, plan);
    case Form::kSequential: return Sequential(memory, lo, hi, plan);
  }
}

std::uint16_t DisplayOffset(std::int64_t offset) { return static_cast<std::uint16_t>(offset); }

// One byte with 16-bit offsets, for the stretches whose neighbours wrap
// around the display segment.
void DisplayByteWrapping(std::int64_t i, const Plan& plan) {
  auto& memory = platform::display_memory;
  const auto [a, b, c, d] = plan.offsets;
  memory[DisplayOffset(i)] = Average(memory[DisplayOffset(i + a)] + memory[DisplayOffset(i + b)] +
                                     memory[DisplayOffset(i + c)] + memory[DisplayOffset(i + d)]);
}

// Display bytes lo..hi, their time not yet charged.
void DisplayStretch(std::int64_t lo, std::int64_t hi, const Plan& plan) {
  const std::int64_t plain_first = std::max<std::int64_t>(0, -plan.lowest);
  const std::int64_t plain_last = platform::kDisplayMemorySize - 1 - plan.highest;
  while (lo <= hi) {
    if (lo >= plain_first && lo <= plain_last) {
      const std::int64_t end = std::min(hi, plain_last);
      SmoothSpan(platform::display_memory.data(), static_cast<std::int32_t>(lo),
                 static_cast<std::int32_t>(end), plan);
      lo = end + 1;
    } else {
      DisplayByteWrapping(lo++, plan);
    }
  }
}

// One byte through the charged accesses, so that the beam composes its rows
// at the very access that reaches them.
void DisplayByteCharged(std::int64_t i, const Plan& plan) {
  const auto [a, b, c, d] = plan.offsets;
  const unsigned sum =
      platform::ReadDisplay(DisplayOffset(i + a)) + platform::ReadDisplay(DisplayOffset(i + b)) +
      platform::ReadDisplay(DisplayOffset(i + c)) + platform::ReadDisplay(DisplayOffset(i + d));
  platform::WriteDisplay(DisplayOffset(i), Average(sum));
}

// Runs as many bytes as end strictly before the clock's next deadline
// straight on memory and charges their time at once: no row is composed
// while they run, so the beam sees what byte-by-byte access would show it.
void SmoothDisplay(std::int32_t first, std::int32_t last, const Plan& plan) {
  const auto& clock = platform::virtual_clock;
  std::int64_t i = first;
  while (i <= last) {
    const platform::Nanoseconds room = clock.deadline - clock.now;
    const std::int64_t fit = std::min<std::int64_t>(room > 0 ? (room - 1) / kDisplayByteNs : 0, last - i + 1);
    if (fit == 0) {
      DisplayByteCharged(i++, plan);
      continue;
    }
    DisplayStretch(i, i + fit - 1, plan);
    platform::Spend(fit * kDisplayByteNs);
    i += fit;
  }
}

// Outside offsets 0..63999 the offscreen buffer has nothing: a neighbour
// there reads as 0 and a write there is dropped.
void SmoothOffscreenChecked(std::int32_t first, std::int32_t last, const Plan& plan) {
  const auto at = [](std::int64_t offset) -> unsigned {
    return offset >= 0 && offset < kFrameBytes ? offscreen_buffer[offset] : 0;
  };
  for (std::int64_t i = first; i <= last; ++i) {
    const auto [a, b, c, d] = plan.offsets;
    const std::uint8_t value = Average(at(i + a) + at(i + b) + at(i + c) + at(i + d));
    if (i >= 0 && i < kFrameBytes) offscreen_buffer[i] = value;
  }
}

void SmoothOffscreen(std::int32_t first, std::int32_t last, const Plan& plan) {
  if (first > last) return;
  const bool inside =
      std::int64_t{first} + plan.lowest >= 0 && std::int64_t{last} + plan.highest < kFrameBytes;
  if (inside) {
    SmoothSpan(offscreen_buffer, first, last, plan);
  } else {
    SmoothOffscreenChecked(first, last, plan);
  }
}

}  // namespace

void SmoothRange(Buffer buffer, std::int32_t first, std::int32_t last, std::int16_t a, std::int16_t b,
                 std::int16_t c, std::int16_t d) {
  const Plan plan = MakePlan(a, b, c, d);
  if (buffer == Buffer::kDisplayMemory) {
    SmoothDisplay(first, last, plan);
  } else {
    SmoothOffscreen(first, last, plan);
  }
}

}  // namespace intro
