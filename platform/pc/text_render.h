// Draws the 80x25 text screen as the VGA shows it in mode 03h: 9x16 cells,
// the ninth column blank except for the line-drawing characters.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/picture.h"

namespace platform {

// The 16 text colours as 0xRRGGBB: the attribute controller's map from text
// colours to DAC entries, through the DAC as it stands.
using TextColours = std::array<std::uint32_t, 16>;
TextColours CurrentTextColours();

void RenderTextScreen(Picture& picture, bool cursor_visible);

}  // namespace platform
