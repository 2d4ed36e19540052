// The beam: each frame, row y of mode 13h is composed from display memory and
// the DAC as they stand when the beam reaches line 2y, so palette and memory
// writes made during the scan show only below the beam. Text mode is composed
// whole at the end of the visible lines.
#pragma once

#include "platform/pc/clock.h"
#include "platform/pc/picture.h"

namespace platform {

void ResetScanout();
// Composes the rows the beam has reached by `now` and finishes every frame
// whose visible lines have ended, handing it to the host.
void ScanoutCatchUp(Nanoseconds now);
Nanoseconds ScanoutNextDeadline();

// The whole screen as the current state shows it.
Picture ComposeScreen();

}  // namespace platform
