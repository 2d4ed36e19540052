// The swirl scene's pieces that stand on their own: the radii, where a point
// lands, which points are plotted and which caption a frame shows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace intro {

inline constexpr int kSwirlPoints = 200;

// The 600 start-up draws: three per point, the middle one its radius.
std::array<std::int16_t, kSwirlPoints> MakeSwirlRadii();

struct SwirlPoint {
  std::int16_t x, y;
};

// The point at signed distance `r` from the centre along the direction
// (sin theta, -cos theta), theta in radians, rounded halves away from zero.
SwirlPoint SwirlPointPosition(std::int16_t r, std::int16_t theta);

// Only points strictly inside rows 40..160 and columns 1..320 are plotted.
bool InPlotWindow(SwirlPoint point);

struct SwirlCaption {
  std::int16_t first, last;  // the window of frame counts, inclusive
  std::int16_t x;
  std::string_view text;
};

// The caption drawn in the frame whose counter is `s`, or null.
const SwirlCaption* SwirlCaptionFor(std::int16_t s);

}  // namespace intro
