// The window's timeline: a thin bar along the picture's bottom, shown while
// the mouse moves, with the show's length, its chapters and the position;
// the pointer over it names the time and chapter there, a click or a drag
// goes there. Where it lies and what a place on it means, in the output's
// pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host_support/picture_fit.h"
#include "platform/runner/show_map.h"

namespace platform {

// The bar, across the picture `fit` at its bottom.
Rect TimelineBar(Rect fit);
// Where the pointer acts on the bar: a band above it as well, easier to hit.
Rect TimelineReach(Rect fit);
bool Within(Rect rect, int x, int y);

// The frame under output column `x` of a show of `frames` frames, the ends
// reaching past the bar's ends.
std::int64_t TimelineFrameAt(Rect fit, int x, std::int64_t frames);
// The output column where `frame` begins on the bar.
int TimelineColumnOf(Rect fit, std::int64_t frame, std::int64_t frames);

// "1:05.3  starfield": the time and chapter of `frame`.
std::string TimelineLabel(const ShowMap& map, std::int64_t frame);

}  // namespace platform
