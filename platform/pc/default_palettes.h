// The palettes the VGA BIOS loads on a mode set.
#pragma once

#include "platform/pc/palette.h"

namespace platform {

// Mode 13h: the 16 text colours, 16 greys, then 9 bands of 24 hues (three
// brightnesses, each at three saturations), then 8 blacks.
const Palette& GraphicsDefaultPalette();

// Mode 03h: the 64 colours of the EGA (entry bits rgbRGB, 21 and 42 of each
// primary); the entries above 63 are black.
const Palette& TextDefaultPalette();

}  // namespace platform
