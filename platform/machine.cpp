/*
 * Holds the machine's clock and display memory, and moves virtual time on in step with the
 * scanout. The clock carries the scanout's next deadline, so whatever changes the scanout's state
 * here reads that deadline again afterwards.
 */
#include "platform/machine.h"

#include <algorithm>

#include "platform/bios_video.h"
#include "platform/clock.h"
#include "platform/dac.h"
#include "platform/default_palettes.h"
#include "platform/display_memory.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/ports.h"
#include "platform/runtime.h"
#include "platform/scanout.h"
#include "platform/text_screen.h"
#include "platform/time_of_day.h"
#include "platform/trace.h"

namespace platform {

VirtualClock virtual_clock;
std::array<std::uint8_t, kDisplayMemorySize> display_memory;

namespace {
Host* current_host = nullptr;
}  // namespace

void SetHost(Host* host) {
  current_host = host;
  virtual_clock.deadline = ScanoutNextDeadline();
}

Host* CurrentHost() { return current_host; }

void ServeDeadline() {
  ScanoutCatchUp(virtual_clock.now);
  virtual_clock.deadline = ScanoutNextDeadline();
}

// Stops at each deadline on the way instead of jumping past it, so the scanout catches up at the
// exact moment. The loop ends only because serving a deadline moves the next one on.
void SpendUntil(Nanoseconds moment) {
  while (virtual_clock.now < moment) {
    virtual_clock.now = std::min(moment, virtual_clock.deadline);
    if (virtual_clock.now >= virtual_clock.deadline) ServeDeadline();
  }
}

// The deadline is read last, since it must come from the scanout as just reset.
void ResetMachine(std::uint32_t ticks_at_start) {
  virtual_clock = VirtualClock{};
  display_memory.fill(0);
  DacLoad(TextDefaultPalette());
  video_mode = VideoMode::kText;
  text_screen.characters.fill(TextScreen::kBlank);
  text_screen.attributes.fill(TextScreen::kNormalAttribute);
  text_screen.cursor_row = 0;
  text_screen.cursor_column = 0;
  keyboard = Keyboard{};
  ResetPorts();
  ResetRuntime();
  ResetTraceState();
  SetTicksAtStart(ticks_at_start);
  ResetScanout();
  virtual_clock.deadline = ScanoutNextDeadline();
}

}  // namespace platform
