// The warning before a show's flashing (miniintro's noise burst): a line
// over the picture in the window and the terminal for the seconds before the
// chapter that flashes, never in a recording.
#pragma once

#include <optional>
#include <string_view>

#include "platform/player/viewer.h"
#include "platform/runner/show_map.h"

namespace platform {

// How long before the flashing the notice stands.
inline constexpr double kFlashNoticeSeconds = 3;

// The notice for chapter `flashing` of `map`, where the flashing begins: shown from kFlashNoticeSeconds
// before it begins (or from the start) until it does; none when the map has
// no such chapter.
std::optional<TimedNotice> FlashNotice(const ShowMap& map, std::string_view flashing);

}  // namespace platform
