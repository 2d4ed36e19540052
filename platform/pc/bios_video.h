// The BIOS video service, interrupt 10h, function 00h: set a video mode.
#pragma once

#include "platform/pc/machine.h"

namespace platform {

// 13h: display memory all 0, the default 256-colour palette. 03h: the text
// screen cleared, the cursor top-left, the text colours.
void BiosSetVideoMode(VideoMode mode);

}  // namespace platform
