#include "platform/pc/machine.h"

#include <algorithm>

#include "platform/pc/bios_video.h"
#include "platform/pc/clock.h"
#include "platform/pc/dac.h"
#include "platform/pc/default_palettes.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/host.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/ports.h"
#include "platform/pc/runtime.h"
#include "platform/pc/scanout.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/time_of_day.h"
#include "platform/pc/trace.h"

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

void SpendUntil(Nanoseconds moment) {
  while (virtual_clock.now < moment) {
    virtual_clock.now = std::min(moment, virtual_clock.deadline);
    if (virtual_clock.now >= virtual_clock.deadline) ServeDeadline();
  }
}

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
