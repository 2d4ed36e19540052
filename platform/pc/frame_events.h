// What a frame did inside the PC that the machine at its end no longer
// tells: each DAC entry written and where the beam was, and how often each
// I/O port was read and written. Gathered only for a host that asks for it
// (Host::WantsFrameEvents), beside the machine, never in it; the runner
// empties it as each frame begins.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/palette.h"
#include "platform/pc/virtual_clock.h"

namespace platform {

struct DacEntryWrite {
  // The beam's line in the frame when the entry took its colour: 0..399 are
  // the visible lines (mode 13h's row y on lines 2y and 2y + 1); the lines
  // of the blank after the frame before are negative, -49..-1.
  std::int16_t line = 0;
  std::uint8_t index = 0;
  DacColour colour;
};

struct PortUse {
  std::uint16_t port = 0;
  std::uint32_t reads = 0, writes = 0;
  bool operator==(const PortUse&) const = default;
};

struct FrameEvents {
  std::vector<DacEntryWrite> dac_writes;  // in the order they were made
  std::vector<PortUse> ports;             // in the order first used
  void Clear() {
    dac_writes.clear();
    ports.clear();
  }
};

// The hooks, where the ports act (ports.cpp); nothing unless gathering.
// `count` reads of `port`.
void NotePortRead(std::uint16_t port, std::uint32_t count = 1);
// A write of `value` to `port`, just before the port acts on it: a byte to
// the DAC's data port that completes an entry notes the entry.
void NotePortWrite(std::uint16_t port, std::uint8_t value);

}  // namespace platform
