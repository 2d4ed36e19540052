// Display memory as the processor reaches it over the ISA bus: each access
// costs its bus cycle of virtual time (video_memory.h has the window itself).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/pc/clock.h"
#include "platform/pc/costs.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/trace_output.h"
#include "platform/pc/video_memory.h"

namespace platform {

// Marks the 1 KiB block that holds `offset` as stored to, for the trace,
// which hashes only the blocks marked (trace.h). Every store below marks
// what it reaches (a long copy while a trace is written, only the blocks it
// changes); whatever else writes display memory marks it too.
inline void MarkDisplayWritten(std::uint16_t offset) {
  running_pc->side.trace.hashed.written[offset / HashedScreen::kBlockBytes] = true;
}

// The blocks of `count` bytes from `offset` on, wrapping at 64 KiB.
inline void MarkDisplayWritten(std::uint16_t offset, std::uint32_t count) {
  std::array<bool, HashedScreen::kBlocks>& written = running_pc->side.trace.hashed.written;
  if (count >= kDisplayMemorySize) {
    written.fill(true);
    return;
  }
  if (count == 0) return;
  const std::uint32_t first = offset / HashedScreen::kBlockBytes;
  const std::uint32_t last = (offset + count - 1) / HashedScreen::kBlockBytes;  // past 63: wrapped
  for (std::uint32_t block = first; block <= last; ++block) written[block % HashedScreen::kBlocks] = true;
}

// Blocks first..last, which lie before the end of display memory: a plain
// loop, cheaper than the wrapping one above for a few blocks.
inline void MarkDisplayBlocks(std::uint32_t first, std::uint32_t last) {
  std::array<bool, HashedScreen::kBlocks>& written = running_pc->side.trace.hashed.written;
  for (std::uint32_t block = first; block <= last; ++block) written[block] = true;
}

inline std::uint8_t ReadDisplay(std::uint16_t offset) {
  Spend(kDisplayAccessNs);
  return display_memory()[offset];
}

// The clock moves first: rows the beam reaches before the store still show
// the old byte.
inline void WriteDisplay(std::uint16_t offset, std::uint8_t value) {
  Spend(kDisplayAccessNs);
  display_memory()[offset] = value;
  MarkDisplayWritten(offset);
}

// One 16-bit store: low byte at the offset, high byte at the next (wrapping).
inline void WriteDisplayWord(std::uint16_t offset, std::uint16_t word) {
  Spend(kDisplayAccessNs);
  DisplayMemory& memory = display_memory();
  memory[offset] = static_cast<std::uint8_t>(word);
  memory[static_cast<std::uint16_t>(offset + 1)] = static_cast<std::uint8_t>(word >> 8);
  MarkDisplayWritten(offset, 2);
}

// RunDisplaySteps below when a deadline falls among the steps.
template <typename Bulk, typename Charged>
void RunDisplayStepsToDeadlines(std::int64_t count, Nanoseconds step_cost, Bulk& bulk, Charged& charged) {
  const VirtualClock& clock = virtual_clock();
  std::int64_t k = 0;
  while (k < count) {
    const Nanoseconds room = clock.deadline - clock.now;
    const std::int64_t fit = std::min<std::int64_t>(room > 0 ? (room - 1) / step_cost : 0, count - k);
    if (fit == 0) {
      charged(k++);
      continue;
    }
    bulk(k, fit);
    Spend(fit * step_cost);
    k += fit;
  }
}

// A run of `count` steps that each charge `step_cost` of display accesses and
// then store, as a loop of them would. The steps that end before the clock's
// next deadline serve nothing, so `bulk(first, n)` does steps first..first+n-1
// at once, uncharged, and their time is charged in one step after them. The
// step that reaches the deadline is `charged(k)`, which goes through the
// charged accesses itself, so that the beam composes its rows at the very
// access that reaches them.
template <typename Bulk, typename Charged>
inline void RunDisplaySteps(std::int64_t count, Nanoseconds step_cost, Bulk bulk, Charged charged) {
  VirtualClock& clock = virtual_clock();
  if (clock.deadline - clock.now > count * step_cost) {  // most runs: wholly before it
    bulk(0, count);
    clock.now += count * step_cost;
  } else {
    RunDisplayStepsToDeadlines(count, step_cost, bulk, charged);
  }
}

// A copy of a block or more that lies before the end of display memory,
// while a trace is written: the whole blocks it would leave as they were are
// neither copied nor marked, so that the trace does not hash them again. A
// frame copied from the offscreen buffer often differs from the one before
// only where something moved, and comparing a block costs less than hashing
// it; a block that changed when the trace last hashed it is likely to change
// again, and is copied and marked without a look (HashedScreen::stood_still).
// The runs of blocks between those left alone are copied at once.
inline void CopyIntoDisplayMarkingChanges(std::uint16_t offset, const std::uint8_t* bytes,
                                          std::uint32_t count) {
  constexpr std::uint32_t kBlock = HashedScreen::kBlockBytes;
  std::uint8_t* to = &display_memory()[offset];
  HashedScreen& hashed = running_pc->side.trace.hashed;
  std::uint32_t run_start = 0;
  std::uint32_t done = 0;
  while (done < count) {
    const std::uint32_t block = (offset + done) / kBlock;
    const std::uint32_t piece = std::min(count - done, (block + 1) * kBlock - offset - done);
    if (piece == kBlock && hashed.stood_still[block] && std::memcmp(to + done, bytes + done, kBlock) == 0) {
      std::memcpy(to + run_start, bytes + run_start, done - run_start);
      run_start = done + kBlock;
    } else {
      hashed.stood_still[block] = false;
      MarkDisplayBlocks(block, block);
    }
    done += piece;
  }
  std::memcpy(to + run_start, bytes + run_start, done - run_start);
}

// Display memory from `offset` on, wrapping at 64 KiB, set to `bytes`
// (or to `count` times `value`) with no time charged.
inline void CopyIntoDisplay(std::uint16_t offset, const std::uint8_t* bytes, std::uint32_t count) {
  if (count == 0) return;  // and `bytes` may be null
  DisplayMemory& memory = display_memory();
  if (offset + count <= kDisplayMemorySize) {  // most runs: no wrap, one copy
    if (count >= HashedScreen::kBlockBytes && running_pc->side.trace.stream != nullptr) {
      CopyIntoDisplayMarkingChanges(offset, bytes, count);
      return;
    }
    MarkDisplayWritten(offset, count);
    std::memcpy(&memory[offset], bytes, count);
    return;
  }
  MarkDisplayWritten(offset, count);
  while (count > 0) {
    const std::uint32_t piece = std::min(count, kDisplayMemorySize - offset);
    std::memcpy(&memory[offset], bytes, piece);
    offset = static_cast<std::uint16_t>(offset + piece);
    bytes += piece;
    count -= piece;
  }
}

// `rows` rows of `width` bytes from `bytes`, one after another, the first
// from `offset` on and each `pitch` bytes after the one before: as
// CopyIntoDisplay for each row.
inline void CopyRowsIntoDisplay(std::uint16_t offset, const std::uint8_t* bytes, std::uint32_t width,
                                std::uint32_t rows, std::uint32_t pitch) {
  if (rows == 0) return;
  const std::uint64_t end = offset + std::uint64_t{rows - 1} * pitch + width;
  if (end <= kDisplayMemorySize) {  // most: no row wraps
    // Rows whose gaps are shorter than a block reach every block from the
    // first row to the last: those are marked at once.
    const bool gaps_within_a_block = pitch < width + HashedScreen::kBlockBytes;
    if (gaps_within_a_block) {
      MarkDisplayBlocks(offset / HashedScreen::kBlockBytes,
                        static_cast<std::uint32_t>((end - 1) / HashedScreen::kBlockBytes));
    }
    std::uint8_t* to = &display_memory()[offset];
    for (std::uint32_t r = 0; r < rows; ++r) {
      if (!gaps_within_a_block) MarkDisplayWritten(static_cast<std::uint16_t>(offset + r * pitch), width);
      std::memcpy(to + r * pitch, bytes + r * width, width);
    }
    return;
  }
  for (std::uint32_t r = 0; r < rows; ++r) {
    CopyIntoDisplay(static_cast<std::uint16_t>(offset + r * pitch), bytes + r * width, width);
  }
}

inline void FillInDisplay(std::uint16_t offset, std::uint8_t value, std::uint32_t count) {
  MarkDisplayWritten(offset, count);
  DisplayMemory& memory = display_memory();
  while (count > 0) {
    const std::uint32_t piece = std::min(count, kDisplayMemorySize - offset);
    std::memset(&memory[offset], value, piece);
    offset = static_cast<std::uint16_t>(offset + piece);
    count -= piece;
  }
}

// One store of `width` bytes (1 or 2) through the charged calls.
inline void WriteDisplayUnit(std::uint16_t offset, const std::uint8_t* bytes, int width) {
  if (width == 1) {
    WriteDisplay(offset, bytes[0]);
  } else {
    WriteDisplayWord(offset, static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
  }
}

// Stores `bytes` from `offset` on, `width` bytes (1 or 2, a whole number of
// them) to a store: exactly what WriteDisplay or WriteDisplayWord for each in
// ascending order does, in one step between the clock's deadlines.
inline void WriteDisplayRun(std::uint16_t offset, std::span<const std::uint8_t> bytes, int width) {
  RunDisplaySteps(
      static_cast<std::int64_t>(bytes.size()) / width, kDisplayAccessNs,
      [&](std::int64_t first, std::int64_t n) {
        CopyIntoDisplay(static_cast<std::uint16_t>(offset + first * width), bytes.data() + first * width,
                        static_cast<std::uint32_t>(n * width));
      },
      [&](std::int64_t k) {
        WriteDisplayUnit(static_cast<std::uint16_t>(offset + k * width), bytes.data() + k * width, width);
      });
}

// `count` bytes of `value` from `offset` on, `width` bytes to a store, as
// WriteDisplayRun would store them.
inline void FillDisplayRun(std::uint16_t offset, std::uint8_t value, std::uint32_t count, int width) {
  const std::uint8_t unit[2] = {value, value};
  RunDisplaySteps(
      count / width, kDisplayAccessNs,
      [&](std::int64_t first, std::int64_t n) {
        FillInDisplay(static_cast<std::uint16_t>(offset + first * width), value,
                      static_cast<std::uint32_t>(n * width));
      },
      [&](std::int64_t k) { WriteDisplayUnit(static_cast<std::uint16_t>(offset + k * width), unit, width); });
}

}  // namespace platform
