// The DAC's ports written in runs: the index to 3C8h, then colour bytes to
// 3C9h, as the palette loops of the programs send them.
#pragma once

#include <cstdint>
#include <span>

#include "platform/pc/clock.h"
#include "platform/pc/costs.h"
#include "platform/pc/dac.h"
#include "platform/pc/ports.h"
#include "platform/pc/running_pc.h"

namespace platform {

// OutPort(kDacWriteIndexPort, index), then OutPort(kDacDataPort, c) for each
// of `components` in order: the same DAC and clock after it. A run that ends
// before the clock's next deadline serves nothing on its way, so its bytes go
// straight into the DAC and its time is charged in one step after them. A
// run that reaches a deadline goes port by port, so that the beam sees the
// entries as they stand at the write that reaches it; so does every run
// while the frame's events are gathered, each entry noted as it is written.
inline void OutDacRun(std::uint8_t index, std::span<const std::uint8_t> components) {
  VirtualClock& clock = virtual_clock();
  const Nanoseconds cost = static_cast<Nanoseconds>(1 + components.size()) * kPortAccessNs;
  if (clock.deadline - clock.now > cost && !GathersFrameEvents()) {  // most runs: wholly before it
    DacSetWriteIndex(index);
    DacWriteData(components);
    clock.now += cost;
    return;
  }
  OutPort(kDacWriteIndexPort, index);
  for (const std::uint8_t component : components) OutPort(kDacDataPort, component);
}

}  // namespace platform
