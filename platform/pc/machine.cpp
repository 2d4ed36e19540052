#include "platform/pc/machine.h"

#include <algorithm>

#include "platform/pc/default_palettes.h"
#include "platform/pc/host.h"
#include "platform/pc/vga_timing.h"

namespace platform {

Machine::Machine(std::uint32_t ticks_at_start) {
  dac.entries = TextDefaultPalette();
  timer.ticks_at_start = ticks_at_start % kTicksPerDay;
  // With no host the scanout's first deadline is the end of frame 0's
  // visible lines.
  clock.deadline = vga_timing::LineStart(vga_timing::kVisibleLines);
}

Machine machine;

VirtualClock& virtual_clock = machine.clock;
DisplayMemory& display_memory = machine.display_memory;
Dac& dac = machine.dac;
VideoMode& video_mode = machine.video_mode;
TextScreen& text_screen = machine.text_screen;
Keyboard& keyboard = machine.keyboard;

void PowerOn(std::uint32_t ticks_at_start) { machine = Machine(ticks_at_start); }

void PowerOnAgain() {
  Machine again(machine.timer.ticks_at_start);
  again.runtime.heap_capacity = machine.runtime.heap_capacity;
  again.keyboard.esc_from_read = machine.keyboard.esc_from_read;
  again.dos_files = machine.dos_files;
  machine = std::move(again);
}

void SetHost(Host* host) {
  machine.host = host;
  machine.scanout.wants_pictures.reset();
  virtual_clock.deadline = ScanoutNextDeadline();
}

Host* CurrentHost() { return machine.host; }

void ServeDeadline() {
  ScanoutCatchUp(virtual_clock.now);
  virtual_clock.deadline = ScanoutNextDeadline();
}

void SpendUntil(Nanoseconds moment) {
  while (virtual_clock.now < moment) {
    virtual_clock.now = std::min(moment, virtual_clock.deadline);
    if (virtual_clock.now >= virtual_clock.deadline) ServeDeadline();
  }
}

}  // namespace platform
