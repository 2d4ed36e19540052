/*
 * Powers a PC on and advances its clock, halting at scanout deadlines so the beam catches up
 * before time goes on.
 */
#include "platform/pc/machine.h"

#include <algorithm>
#include <memory>

#include "platform/pc/clock.h"
#include "platform/pc/default_palettes.h"
#include "platform/pc/vga_timing.h"

namespace platform {

Machine::Machine(std::uint32_t ticks_at_start) {
  dac.entries = TextDefaultPalette();
  timer.ticks_at_start = ticks_at_start % kTicksPerDay;
  // A beam composing nothing: its first deadline is the end of frame 0's
  // visible lines.
  clock.deadline = vga_timing::LineStart(vga_timing::kVisibleLines);
}

void PowerOn(std::uint32_t ticks_at_start) {
  thread_local std::unique_ptr<Pc> bench;
  // The assignment frees this thread's previous bench PC, so references into it end here.
  bench = std::make_unique<Pc>(ticks_at_start);
  running_pc = bench.get();
}

void ServeDeadline() {
  ScanoutCatchUp(virtual_clock().now);
  virtual_clock().deadline = ScanoutNextDeadline();
}

void SpendUntil(Nanoseconds moment) {
  VirtualClock& clock = virtual_clock();
  while (clock.now < moment) {
    // With now 0, deadline 100 and moment 250, time stops at 100, is served, then moves on toward
    // 250.
    clock.now = std::min(moment, clock.deadline);
    if (clock.now >= clock.deadline) ServeDeadline();
  }
}

}  // namespace platform
