// Moments of the show as a person names them: seconds ("40", "40.5"),
// minutes and seconds ("1:05", "1:05.5") or a chapter ("starfield"), and
// back again for the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/virtual_clock.h"
#include "platform/runner/show_map.h"

namespace platform {

// The frame the beam scans at virtual time `at`, and the time it starts.
std::int64_t FrameAt(Nanoseconds at);
Nanoseconds FrameTime(std::int64_t frame);
// Frames in `seconds` of virtual time.
std::int64_t FramesIn(double seconds);

// Seconds, or m:ss, as virtual time; none for other text.
std::optional<Nanoseconds> ParseClockTime(std::string_view text);

// The frame `text` names in `map`: a time or a chapter's first frame, or,
// for an end (`--to`), the frame after the chapter's last. None when it is
// neither a time nor a chapter.
std::optional<std::int64_t> FrameNamed(std::string_view text, const ShowMap& map, bool end);

// "1:05.3": minutes, seconds and tenths.
std::string ClockText(Nanoseconds at);

}  // namespace platform
