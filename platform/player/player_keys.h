// The player's keys, as each host maps its own onto them. They never reach
// the PC's keyboard port.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class PlayerKey {
  kPause,            // Space: pause and resume
  kStep,             // '.' while paused: one frame on
  kForward,          // Right: 5 s on
  kBack,             // Left: 5 s back
  kRestart,          // Home: the show again from power-on
  kNextChapter,      // Page Down
  kPreviousChapter,  // Page Up
  kSlower,           // '[': half the speed
  kFaster,           // ']': twice the speed
  kHelp,             // F1 or '?': the keys
  kOther,            // any other key: at the last screen, it closes
};

// One line per key, for the help overlay, --help and the README.
const std::vector<std::string>& PlayerKeyHelp();

}  // namespace platform
