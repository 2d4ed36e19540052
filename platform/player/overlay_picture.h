// The player's overlay as a picture of its own, to be laid over the screen
// by a host that draws pictures (the window, the page): the lines in the text
// screen's 8x16 glyphs on a dark box that lets the picture show through.
// It is never drawn into the PC's pictures.
#pragma once

#include <string>
#include <vector>

#include "platform/pc/picture.h"

namespace platform {

// Pixels as 0xAARRGGBB, alpha 255 opaque; empty for no lines.
Picture OverlayPicture(const std::vector<std::string>& lines);

// How many characters a line may have for the overlay to be at most `width`
// pixels wide.
int OverlayColumnsWithin(int width);

}  // namespace platform
