/*
 * Estimates the memory snapshots take and picks the one a seek starts from, by a binary search
 * that needs them added in rising frame order.
 */
#include "platform/runner/snapshot.h"

#include <algorithm>

namespace platform {

std::size_t Snapshot::bytes() const {
  const Runtime& runtime = machine.runtime;
  const DosFiles& files = machine.dos_files;
  return sizeof(Snapshot) + runtime.heap.reached() + runtime.heap_blocks.size() * sizeof(HeapBlock) +
         files.current_folder.size() + files.stand_in_name.size() + files.stand_in_path.size() +
         fiber.bytes();
}

const Snapshot* Checkpoints::Before(std::int64_t frame) const {
  // Finds the first snapshot past `frame`; the one before it may be at `frame` itself: of 0, 32
  // and 64, both 32 and 63 give 32.
  const auto after = std::upper_bound(snapshots_.begin(), snapshots_.end(), frame,
                                      [](std::int64_t f, const Snapshot& s) { return f < s.frame; });
  return after == snapshots_.begin() ? nullptr : &*std::prev(after);
}

std::size_t Checkpoints::bytes() const {
  std::size_t total = 0;
  for (const Snapshot& snapshot : snapshots_) total += snapshot.bytes();
  return total;
}

}  // namespace platform
