#include "platform/pc/frame_events.h"

#include "platform/pc/running_pc.h"
#include "platform/pc/vga_timing.h"

namespace platform {

void NoteDacEntryWritten(std::uint8_t index, DacColour colour, Nanoseconds at) {
  MachineSide& side = running_pc->side;
  if (!side.gathers_frame_events) return;
  // The beam's frame is the one under way: a write in the blank after the
  // visible lines of frame k - 1 comes once that frame was handed over.
  const std::int64_t first_line = machine().scanout.frame * vga_timing::kLinesPerFrame;
  const auto line = static_cast<std::int16_t>(vga_timing::LineAt(at) - first_line);
  side.frame_events.dac_writes.push_back({line, index, colour});
}

void NotePortAccess(std::uint16_t port, bool write, std::uint32_t count) {
  MachineSide& side = running_pc->side;
  if (!side.gathers_frame_events) return;
  std::vector<PortUse>& ports = side.frame_events.ports;
  auto use = ports.begin();
  while (use != ports.end() && use->port != port) ++use;
  if (use == ports.end()) use = ports.insert(use, PortUse{port, 0, 0});
  (write ? use->writes : use->reads) += count;
}

}  // namespace platform
