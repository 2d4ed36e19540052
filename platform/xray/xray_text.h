// The x-ray view's words: the header line and the facts, as text, for the
// panels and for a host that shows text.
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

}  // namespace platform
