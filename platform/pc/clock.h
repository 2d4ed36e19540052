// The one virtual clock of the emulated PC. Everything a program can observe
// (retrace status, time of day, busy delays) is derived from it, and every
// port or display-memory access moves it on by what the access costs.
#pragma once

#include <cstdint>
#include <limits>

namespace platform {

using Nanoseconds = std::int64_t;

struct VirtualClock {
  Nanoseconds now = 0;
  // The next moment at which the scanout or the host has something to do.
  Nanoseconds deadline = std::numeric_limits<Nanoseconds>::max();
};

// The machine's clock (machine.h).
extern VirtualClock& virtual_clock;

// Composes the rows the beam has passed, finishes frames and paces the host.
void ServeDeadline();

inline void Spend(Nanoseconds duration) {
  virtual_clock.now += duration;
  if (virtual_clock.now >= virtual_clock.deadline) ServeDeadline();
}

// Lets time pass up to `moment`, serving every deadline on the way in order.
void SpendUntil(Nanoseconds moment);

// A polling loop whose reads each cost `read_cost` and see what the last read
// saw until `change`: every read that comes before `change` and before the
// next deadline only moves the clock on, so those reads are spent in one step.
// The read after them is the loop's own, exactly as if it had made them all.
inline void SpendUnchangedReads(Nanoseconds read_cost, Nanoseconds change) {
  const Nanoseconds limit = change < virtual_clock.deadline ? change : virtual_clock.deadline;
  if (limit - virtual_clock.now > read_cost) {
    virtual_clock.now += (limit - 1 - virtual_clock.now) / read_cost * read_cost;
  }
}

}  // namespace platform
