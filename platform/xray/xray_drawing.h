// Draws the x-ray view of a frame: the picture the beam showed and the
// panels about it, laid out by LayOutXray, into a picture of the output's
// size (pixels as 0xRRGGBB).
#pragma once

#include "platform/pc/picture.h"
#include "platform/xray/xray_frame.h"
#include "platform/xray/xray_layout.h"

namespace platform {

// `out` keeps its size; every pixel of it is drawn.
void DrawXray(const XrayFrame& xray, const Picture& beam, Picture& out);

}  // namespace platform
