// Draws the 80x25 text screen as the VGA shows it in mode 03h: 9x16 cells,
// the ninth column blank except for the line-drawing characters.
#pragma once

#include "platform/pc/picture.h"

namespace platform {

void RenderTextScreen(Picture& picture, bool cursor_visible);

}  // namespace platform
