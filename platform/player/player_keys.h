// The player's keys, as each host maps its own onto them. They never reach
// the PC's keyboard port.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class PlayerKey {
  kPause,            // Space: pause and resume
  kStep,             // '.': one frame on, paused
  kStepBack,         // ',': one frame back, paused
  kForward,          // Right: 5 s on
  kBack,             // Left: 5 s back
  kForwardSecond,    // Shift+Right: 1 s on
  kBackSecond,       // Shift+Left: 1 s back
  kForwardLong,      // Up: 30 s on
  kBackLong,         // Down: 30 s back
  kRestart,          // Home: the show again from power-on
  kEnd,              // End: the last screen
  kNextChapter,      // Page Down
  kPreviousChapter,  // Page Up
  kSlower,           // '[': half the speed
  kFaster,           // ']': twice the speed
  kNormalSpeed,      // Backspace: the speed back to 1x
  // 'r': backwards play begins, or, going backwards, ends. The window
  // sends it as 'r' goes down and kReverseEnd as it comes up (backwards
  // while held); the terminal, which sees no key come up, sends kReverse
  // for each press (a toggle).
  kReverse,
  kReverseEnd,
  kLoop,  // 'l': sets the loop's start, then its end, then clears it
  // 'o': the time, the length, the chapter and the frame for a moment; 'O':
  // they stay on screen while playing, until 'O' again.
  kShowPosition,
  kKeepPosition,
  kQuit,   // 'q': closes, as closing the window does
  kHelp,   // F1 or '?': the keys
  kOther,  // any other key: at the last screen, it closes
};

// Whose keys a list holds: the window's (and the page's player), the
// terminal's, or both, each line saying where it holds only in one (--help).
enum class KeyList { kWindow, kTerminal, kBoth };

// One line a few keys, for the help overlay and --help: the keys in the
// first kPlayerKeyColumns columns (or more and two spaces), then what they
// do.
inline constexpr std::size_t kPlayerKeyColumns = 11;
std::vector<std::string> PlayerKeyHelp(KeyList list);

// The keys in full, for the manual page: the keys, and what they do in one
// sentence, `code` in backquotes.
struct PlayerKeyRow {
  std::string_view keys;
  std::string_view effect;
};
std::span<const PlayerKeyRow> PlayerKeyTable();

}  // namespace platform
