// The x-ray view's words: the header line, the facts and the palette's
// writes, as text, for the panels, for a host that shows text and for a
// screen reader.
#pragma once

#include <string>
#include <vector>

#include "platform/xray/xray_frame.h"

namespace platform {

// "frame 1234  0:17.63  swirl  mode 13h"
std::string XrayHeader(const XrayFrame& xray);

// The heap, the keyboard, the DAC writes and the ports, a line each (the
// ports one line each, most used first), at most kXrayFactLines.
std::vector<std::string> XrayFacts(const XrayFrame& xray);

// What the swatches and the strip show, in words, a line each: how many DAC
// writes to which entries ("3459 palette writes to 1 entry: 0", runs of
// entries as "0-255"), then the beam's lines they fell on, in the blank
// before the frame and while the beam drew it ("while the beam drew the
// frame: 3082 writes, lines 0 to 399, on 400 of them").
std::vector<std::string> XrayPaletteWrites(const XrayFrame& xray);

}  // namespace platform
