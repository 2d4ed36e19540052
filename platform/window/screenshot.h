// Screenshots of what the window shows: the picture dot for dot (320x200, or
// 720x400 in text mode) and a 4:3 one at 1600x1200, where a mode-13h dot is
// 5x6 pixels and a text cell of 9x16 dots is 20x48.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/picture.h"

namespace platform {

inline constexpr int kAspectShotWidth = 1600;
inline constexpr int kAspectShotHeight = 1200;

// The name a shot of `program` at the show's frame `frame` is saved under:
// the time on the clock and the frame, so that a folder of shots sorts in
// show order ("intro-0-40-5-f2840" at 0:40.5, frame 2840).
std::string ScreenshotName(const std::string& program, std::int64_t frame);

// Saves both as `<name>.png` and `<name>-4x3.png`, or, where either name is
// taken, `<name>-<n>.png` and `<name>-<n>-4x3.png` with the least n from 2
// that names no existing file; returns the names written, or says why not.
std::vector<std::string> SaveScreenshots(const Picture& shown, const std::string& name, std::string* error);

}  // namespace platform
