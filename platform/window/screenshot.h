// Screenshots of what the window shows: the picture dot for dot (320x200, or
// 720x400 in text mode) and a 4:3 one at 1600x1200, where a mode-13h dot is
// 5x6 pixels and a text cell of 9x16 dots is 20x48.
#pragma once

#include <string>
#include <vector>

#include "platform/pc/picture.h"

namespace platform {

inline constexpr int kAspectShotWidth = 1600;
inline constexpr int kAspectShotHeight = 1200;

// Saves both as `<prefix>-<n>.png` and `<prefix>-<n>-4x3.png` with the first
// n that names no existing file; returns the names written, or says why not.
std::vector<std::string> SaveScreenshots(const Picture& shown, const std::string& prefix, std::string* error);

}  // namespace platform
