#include "platform/pc/ports.h"

#include "platform/pc/clock.h"
#include "platform/pc/costs.h"
#include "platform/pc/dac.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/trace.h"
#include "platform/pc/vga_timing.h"

namespace platform {
namespace {

// Before the first read the retrace counts as set, so a program that starts
// in the middle of a retrace does not see it begin.
bool retrace_at_last_read = true;

std::uint8_t InputStatus() {
  using namespace vga_timing;
  const Nanoseconds now = virtual_clock.now;
  const std::int64_t line = LineAt(now) % kLinesPerFrame;
  std::uint8_t status = 0;
  if (line >= kRetraceStartLine && line < kRetraceEndLine) status |= kStatusVerticalRetrace;
  // Horizontal blanking takes the last 160 of the 800 dots of every line.
  const Nanoseconds into_line = now - LineStart(LineAt(now));
  if (line >= kVisibleLines || into_line * 5 >= LineStart(1) * 4) status |= kStatusDisplayDisabled;
  return status;
}

}  // namespace

std::uint8_t InPort(std::uint16_t port) {
  Spend(kPortAccessNs);
  switch (port) {
    case kInputStatusPort: {
      const std::uint8_t status = InputStatus();
      const bool retrace = (status & kStatusVerticalRetrace) != 0;
      if (retrace && !retrace_at_last_read) TraceEvent(TraceKind::kRetrace);
      retrace_at_last_read = retrace;
      return status;
    }
    case kKeyboardDataPort: {
      const std::uint8_t code = ReadKeyboardData();
      TraceEvent(TraceKind::kKey);
      return code;
    }
    default: return 0xff;  // nothing answers: the bus floats high
  }
}

void OutPort(std::uint16_t port, std::uint8_t value) {
  Spend(kPortAccessNs);
  switch (port) {
    case kDacWriteIndexPort: DacSetWriteIndex(value); break;
    case kDacDataPort: DacWriteData(value); break;
    default: break;
  }
}

void ResetPorts() { retrace_at_last_read = true; }

}  // namespace platform
