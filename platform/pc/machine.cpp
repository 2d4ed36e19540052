#include "platform/pc/machine.h"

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

}  // namespace platform
