// A moment of a show kept whole: the machine and its suspended show, taken
// between two frames and put back on the runner it came from, which then
// plays on exactly as the run it was taken from did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/show_fiber.h"

namespace platform {

struct Snapshot {
  // The runner whose machine and stack these are (ShowRunner::id): its
  // stack holds that runner's addresses, and goes back on that runner only.
  std::uint64_t runner = 0;
  std::int64_t frame = 0;  // the next frame the machine finishes
  Machine machine;
  FiberImage fiber;

  // What it holds, about: the machine, the part of the heap in use and the
  // show's stack.
  std::size_t bytes() const;
};

// Frames between two checkpoints: a seek plays at most this many unseen.
inline constexpr std::int64_t kCheckpointSpacing = 32;

// Snapshots of one run, every kCheckpointSpacing frames, for going anywhere
// in it.
class Checkpoints {
 public:
  // In the order of their frames.
  void Add(Snapshot snapshot) { snapshots_.push_back(std::move(snapshot)); }
  // The latest taken at or before `frame`; null if none is.
  const Snapshot* Before(std::int64_t frame) const;
  std::size_t count() const { return snapshots_.size(); }
  std::size_t bytes() const;

 private:
  std::vector<Snapshot> snapshots_;
};

}  // namespace platform
