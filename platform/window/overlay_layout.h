// Where the player's overlay goes in the window, and how wide its lines may
// be there: it hides as little of the PC's screen as it can.
#pragma once

#include <string>
#include <vector>

#include "platform/host_support/picture_fit.h"
#include "platform/pc/text_screen.h"

namespace platform {

// Lines longer than `columns` broken at their last space that fits (or at
// `columns` when none does), the rest two spaces in.
std::vector<std::string> WrapLines(const std::vector<std::string>& lines, int columns);

struct OverlaySpot {
  int x = 0, y = 0;
  bool operator==(const OverlaySpot&) const = default;
};

// Where an overlay of `width` x `height` goes on an output of
// `output_width` x `output_height` showing the PC's screen over `picture`:
// in the black around the picture when it fits there; on a text screen
// (`text` not null) where it covers the fewest cells in use (a character, a
// paper other than black, the cursor), below the text's last row when that
// is as good; else `inset` from the picture's top left corner.
OverlaySpot PlaceOverlay(int output_width, int output_height, Rect picture, int width, int height,
                         const TextScreen* text, int inset);

}  // namespace platform
