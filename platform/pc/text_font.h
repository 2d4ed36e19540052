// The 8x16 glyphs of the text screen's character set (code page 437), made at
// build time from a console font of the build machine.
#pragma once

#include <cstdint>

namespace platform {

extern const std::uint8_t kTextFont[256][16];

}  // namespace platform
