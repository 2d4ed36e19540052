// The picture-and-palette unit: it keeps a target palette of its own, blacks
// the screen out, loads a 256-colour PCX picture straight into display memory
// and fades the target palette in from black, each palette write just after
// the start of a vertical retrace.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc/machine.h"

namespace platform {

// The unit's start-up: target palette all black, no error.
void InitPictureUnit();

// The palette in effect becomes the target; at the start of the next retrace
// all 256 DAC entries go black. Display memory is not touched.
void SavePaletteAndBlackout();

// Reads the file `name` (its first 79 characters) and writes its decoded
// pixel bytes to display memory from offset 0, in file order, whatever size
// the header states; bytes past the 64 KiB window are dropped. The palette
// block, 8-bit components shifted down to 6 bits, becomes the target.
// Failures only set the error below. An I/O error on the opened file stops
// the program with the runtime's read error.
void LoadPictureToScreen(std::string_view name);

// The error of the last load; nobody in the show reads it.
PictureError LastPictureError();

// Writes the palette steps + 1 times, each just after a retrace starts: step
// k of n is every target component x k / n rounded to nearest, so the first is
// black and the last the exact target. Fewer than 1 step writes the target
// once.
void FadeInPalette(std::int16_t steps);

// One component of fade step k of n.
std::uint8_t FadeComponent(std::uint8_t target, int k, int n);

}  // namespace platform
