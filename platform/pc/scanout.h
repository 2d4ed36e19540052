// The beam: each frame, row y of mode 13h is composed from display memory and
// the DAC as they stand when the beam reaches line 2y, so palette and memory
// writes made during the scan show only below the beam. Text mode is composed
// whole at the end of the visible lines.
#pragma once

#include "platform/pc/host.h"
#include "platform/pc/picture.h"
#include "platform/pc/virtual_clock.h"

namespace platform {

// Composes the rows the beam has reached by `now` and finishes every frame
// whose visible lines have ended: on a show's fiber the show waits there
// while its runner hands the frame to the host.
void ScanoutCatchUp(Nanoseconds now);
Nanoseconds ScanoutNextDeadline();

// The whole screen as the current state shows it.
Picture ComposeScreen();

// `picture` with what is behind it in the current mode, for a host.
Screen ScreenShowing(const Picture& picture);

}  // namespace platform
