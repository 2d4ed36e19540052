// Spending the machine's virtual time (virtual_clock.h): every access the show
// makes moves the clock on, and reaching the scanout's next deadline serves
// it (the beam composes rows, a frame ends).
#pragma once

#include "platform/pc/running_pc.h"
#include "platform/pc/virtual_clock.h"

namespace platform {

// Composes the rows the beam has passed and finishes frames (the scanout's,
// scanout.cpp).
void ServeDeadline();

inline void Spend(Nanoseconds duration) {
  VirtualClock& clock = virtual_clock();
  clock.now += duration;
  if (clock.now >= clock.deadline) ServeDeadline();
}

// Lets time pass up to `moment`, serving every deadline on the way in order.
inline void SpendUntil(Nanoseconds moment) {
  VirtualClock& clock = virtual_clock();
  while (clock.now < moment) {
    clock.now = moment < clock.deadline ? moment : clock.deadline;
    if (clock.now >= clock.deadline) ServeDeadline();
  }
}

// A polling loop whose reads each cost `read_cost` and see what the last read
// saw until `change`: every read that comes before `change` and before the
// next deadline only moves the clock on, so those reads are spent in one step.
// The read after them is the loop's own, exactly as if it had made them all.
inline void SpendUnchangedReads(Nanoseconds read_cost, Nanoseconds change) {
  VirtualClock& clock = virtual_clock();
  const Nanoseconds limit = change < clock.deadline ? change : clock.deadline;
  if (limit - clock.now > read_cost) clock.now += (limit - 1 - clock.now) / read_cost * read_cost;
}

}  // namespace platform
