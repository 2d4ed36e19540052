// Where the 4:3 picture goes on a surface of another shape, and drawing it
// there with each surface pixel taking the colour of the dot it falls on.
#pragma once

#include <optional>

#include "platform/pc/picture.h"

namespace platform {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// The largest 4:3 rectangle centred in width x height.
Rect FitFourByThree(int width, int height);

// A rectangle in width x height where each dot of a picture_width x
// picture_height picture is a whole number of pixels across and down: the
// largest within 5 % of the 4:3 shape (graphics: 5x6 is exact, 4x5 close;
// text: 3x4), else the one nearest to it, the larger of two as near. Falls
// back to FitFourByThree when not even one pixel a dot fits.
Rect FitWholeDots(int width, int height, int picture_width, int picture_height);

// The first window for whole-dot scaling when no size was asked for: the
// largest that shows the 320x200 graphics picture at whole dots within 5 % of
// 4:3 (5x6 pixels a dot exactly, 4x5 close) and fits in width x height, the
// display's usable area; none when not even that fits. (At 3x3 in the usual
// 960x720 window the picture would be 17 % too flat.)
std::optional<Rect> WholeDotsWindow(int width, int height);

// How the window scales the picture: `kSharp` by whole dots first, then
// smoothly to the size (sharp bilinear: each row and column of dots as wide
// as the next, their edges blended); `kNearest` each pixel the dot it falls
// on; `kInteger` whole dots only (FitWholeDots), black around them.
enum class Scaling { kSharp, kNearest, kInteger };

// Draws `source` over `target` inside `frame`; the rest of `frame` is black.
void DrawNearest(const Picture& source, Rect target, Picture& frame);

// The same, rows `top` to `bottom` (exclusive) only, on rows of `width`
// pixels (0xRRGGBB in 32 bits) that begin `stride` pixels apart, as a locked
// texture's do.
void DrawNearestRows(const Picture& source, Rect target, std::uint32_t* pixels, int width, int stride,
                     int top, int bottom);

// As DrawNearestRows, sharp bilinear: the picture scaled by whole dots (the
// largest that fit `target`), then smoothly to `target`.
void DrawSharpRows(const Picture& source, Rect target, std::uint32_t* pixels, int width, int stride, int top,
                   int bottom);

// How many output rows around a band of changed dot rows a sharp drawing
// changes besides the band's own: the rows that blend a dot with its
// neighbour.
inline constexpr int kSharpBlendRows = 2;

}  // namespace platform
