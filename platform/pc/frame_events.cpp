#include "platform/pc/frame_events.h"

#include "platform/pc/host_heap_watch.h"
#include "platform/pc/ports.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/vga_timing.h"

namespace platform {
namespace {

PortUse& UseOf(std::uint16_t port) {
  std::vector<PortUse>& ports = running_pc->side.frame_events.ports;
  for (PortUse& use : ports) {
    if (use.port == port) return use;
  }
  return ports.emplace_back(PortUse{port, 0, 0});
}

// The DAC loads an entry whole when its blue byte arrives (dac.h).
void NoteDacData(std::uint8_t value) {
  const Dac& dac = platform::dac();
  if (dac.component != 2) return;
  // The beam's frame is the one under way: a write in the blank after the
  // visible lines of frame k - 1 comes once that frame was handed over.
  const std::int64_t first_line = machine().scanout.frame * vga_timing::kLinesPerFrame;
  const auto line = static_cast<std::int16_t>(vga_timing::LineAt(virtual_clock().now) - first_line);
  const DacColour colour{dac.held_red, dac.held_green, static_cast<std::uint8_t>(value & 0x3f)};
  running_pc->side.frame_events.dac_writes.push_back({line, dac.write_index, colour});
}

}  // namespace

// The events grow on the show's stack, but are the runner's, beside the
// machine (HostSideBlocks).
void NotePortRead(std::uint16_t port, std::uint32_t count) {
  if (!GathersFrameEvents()) return;
  const HostSideBlocks kept_by_the_runner;
  UseOf(port).reads += count;
}

void NotePortWrite(std::uint16_t port, std::uint8_t value) {
  if (!GathersFrameEvents()) return;
  const HostSideBlocks kept_by_the_runner;
  ++UseOf(port).writes;
  if (port == kDacDataPort) NoteDacData(value);
}

}  // namespace platform
