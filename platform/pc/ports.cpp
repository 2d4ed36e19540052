/*
 * Turns port accesses into device actions. An access first spends its time on the virtual clock,
 * then is noted, and only then reaches the device, so a status read reflects the moment the access
 * ends. The polling loop goes through the same read path but jumps over the stretch where the
 * retrace bit cannot change.
 */
#include "platform/pc/ports.h"

#include "platform/pc/clock.h"
#include "platform/pc/costs.h"
#include "platform/pc/dac.h"
#include "platform/pc/frame_events.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/trace.h"
#include "platform/pc/vga_timing.h"

namespace platform {
namespace {

std::uint8_t InputStatus() {
  const Nanoseconds now = virtual_clock().now;
  std::uint8_t status = 0;
  if (vga_timing::InVerticalRetrace(now)) status |= kStatusVerticalRetrace;
  if (vga_timing::InBlanking(now)) status |= kStatusDisplayDisabled;
  return status;
}

}  // namespace

std::uint8_t InPort(std::uint16_t port) {
  Spend(kPortAccessNs);
  NotePortRead(port);
  switch (port) {
    case kInputStatusPort: {
      const std::uint8_t status = InputStatus();
      const bool retrace = (status & kStatusVerticalRetrace) != 0;
      // Kept in the machine between reads, so a retrace is traced once, at the first read that
      // sees it: bits read as 0, 1, 1, 0, 1 trace two events.
      bool& retrace_at_last_read = machine().port_latches.retrace_at_last_read;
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

std::uint8_t ReadStatusWhileRetraceIs(bool in_retrace) {
  for (;;) {
    const std::uint8_t status = InPort(kInputStatusPort);
    if (((status & kStatusVerticalRetrace) != 0) != in_retrace) return status;
    // The read has set the latch to the bit, so reads that see the same bit
    // trace nothing and change nothing.
    const Nanoseconds before = virtual_clock().now;
    SpendUnchangedReads(kPortAccessNs, vga_timing::NextRetraceChange(before));
    // Elapsed time turned back into a count: a jump of five access times is noted as five reads.
    NotePortRead(kInputStatusPort,
                 static_cast<std::uint32_t>((virtual_clock().now - before) / kPortAccessNs));
  }
}

void OutPort(std::uint16_t port, std::uint8_t value) {
  Spend(kPortAccessNs);
  NotePortWrite(port, value);
  switch (port) {
    case kDacWriteIndexPort: DacSetWriteIndex(value); break;
    case kDacDataPort: DacWriteData(value); break;
    default: break;
  }
}

}  // namespace platform
