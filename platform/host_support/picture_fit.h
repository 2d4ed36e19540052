// Where the 4:3 picture goes on a surface of another shape, and drawing it
// there with each surface pixel taking the colour of the dot it falls on.
#pragma once

#include "platform/pc/picture.h"

namespace platform {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// The largest 4:3 rectangle centred in width x height.
Rect FitFourByThree(int width, int height);

// The largest rectangle in width x height where each dot of a picture_width x
// picture_height picture is a whole number of pixels across and down, the two
// numbers as near the 4:3 shape as whole numbers allow (graphics: 5x6 is
// exact, 4x5 and 3x4 close). Falls back to FitFourByThree when not even one
// pixel a dot fits.
Rect FitWholeDots(int width, int height, int picture_width, int picture_height);

// Draws `source` over `target` inside `frame`; the rest of `frame` is black.
void DrawNearest(const Picture& source, Rect target, Picture& frame);

// The same, rows `top` to `bottom` (exclusive) only, on rows of `width`
// pixels (0xRRGGBB in 32 bits) that begin `stride` pixels apart, as a locked
// texture's do.
void DrawNearestRows(const Picture& source, Rect target, std::uint32_t* pixels, int width, int stride,
                     int top, int bottom);

}  // namespace platform
