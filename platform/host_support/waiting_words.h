// What a host shows while the last screen waits for a key: the window in its
// title, the terminal on its bottom line.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `program` is a plain ASCII name.
inline std::u32string WaitingForKeyWords(std::string_view program) {
  return std::u32string(program.begin(), program.end()) + U" \u2014 ended, press a key";
}

// The window's title says it in ASCII: X takes a title in the process's
// locale, and in the C locale the programs run in, a dash beyond ASCII keeps
// the words out of the name window managers show and garbles the older one.
inline std::string WaitingForKeyTitle(std::string_view program) {
  return std::string(program) + " - ended, press a key";
}

// The window's title while the player is paused.
inline std::string PausedTitle(std::string_view program) { return std::string(program) + " - paused"; }

}  // namespace platform
