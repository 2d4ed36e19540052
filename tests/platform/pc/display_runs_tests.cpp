// Runs of stores in one step against the stores one at a time, from moments
// around the beam's deadlines and from offsets around the end of the segment.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/pc/costs.h"
#include "platform/pc/display_memory.h"
#include "tests/platform/pc/observed_stores.h"

namespace platform {
namespace {

// One run: where it starts, its length in bytes (not in stores), and the width of each store, 1
// for bytes or 2 for words.
struct StoreRun {
  std::uint16_t offset;
  std::uint32_t bytes;
  int width;
};

std::ostream& operator<<(std::ostream& out, const StoreRun& r) {
  return out << "offset " << r.offset << " bytes " << r.bytes << " width " << r.width;
}

// A run of width 2 needs an even number of bytes, since the loop below reads them in pairs. The
// empty runs must leave memory and clock as no store at all does.
const StoreRun kStoreRuns[] = {
    {0, 0, 1},      {0, 0, 2},     {100, 1, 1},   {64000, 2, 2}, {320, 10, 1},      {65530, 10, 1},
    {65535, 10, 1}, {65535, 4, 2},                                                   // a word across the end
    {65534, 10, 2}, {1, 64000, 2}, {0, 64000, 2}, {0, 7000, 1},  {40000, 70000, 1},  // past the whole
                                                                                     // segment: the later
                                                                                     // stores win
};

std::vector<std::uint8_t> Pattern(std::uint32_t size) {
  std::vector<std::uint8_t> bytes(size);
  // 7 is odd, so any 256 bytes in a row all differ, and a byte stored at a neighbour's offset
  // shows.
  for (std::uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

// The reference that the runs are measured against: a separate access for each store, each with
// its own chance to reach a deadline of the beam.
void StoreOneByOne(const StoreRun& run, const std::vector<std::uint8_t>& bytes) {
  for (std::uint32_t i = 0; i < run.bytes; i += run.width) {
    // The cast wraps the offset at 64 KiB: in the run of 10 bytes from 65530, byte 6 goes to
    // offset 0.
    const auto offset = static_cast<std::uint16_t>(run.offset + i);
    if (run.width == 1) {
      WriteDisplay(offset, bytes[i]);
    } else {
      // The low byte comes first in memory, as on the PC.
      WriteDisplayWord(offset, static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8));
    }
  }
}

TEST(DisplayRunsTest, ARunOfStoresIsTheStoresOneByOne) {
  for (const StoreRun& run : kStoreRuns) {
    const std::vector<std::uint8_t> bytes = Pattern(run.bytes);
    // Given the cost of one access, the starts put a deadline before, inside or after the run,
    // where a run done in one step could compose a row too early or too late.
    for (const Nanoseconds start : StartsAroundDeadlines(kDisplayAccessNs)) {
      SCOPED_TRACE(::testing::Message() << run << " start " << start);
      // Each ObserveStores powers on and fills memory with the same noise, so the two results
      // differ only by what the stores did.
      const ObservedStores expected = ObserveStores(start, [&] { StoreOneByOne(run, bytes); });
      const ObservedStores actual =
          ObserveStores(start, [&] { WriteDisplayRun(run.offset, bytes, run.width); });
      ExpectSameStores(actual, expected);
    }
  }
}

TEST(DisplayRunsTest, AFillIsTheStoresOfItsValueOneByOne) {
  for (const StoreRun& run : kStoreRuns) {
    const std::vector<std::uint8_t> bytes(run.bytes, 0xa7);
    for (const Nanoseconds start : StartsAroundDeadlines(kDisplayAccessNs)) {
      SCOPED_TRACE(::testing::Message() << run << " start " << start);
      const ObservedStores expected = ObserveStores(start, [&] { StoreOneByOne(run, bytes); });
      // The fill is given a value and a count in place of a vector; the loop it is held against
      // stores a vector full of that same value.
      const ObservedStores actual =
          ObserveStores(start, [&] { FillDisplayRun(run.offset, 0xa7, run.bytes, run.width); });
      ExpectSameStores(actual, expected);
    }
  }
}

}  // namespace
}  // namespace platform
