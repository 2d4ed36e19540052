/*
 * Matches a key against the player's keys in a fixed order, by place first and then by meaning,
 * and the first match wins; Ctrl, Alt or Meta rules out only r and a.
 */
#include "platform/web/dom_player_keys.h"

namespace platform {

std::optional<PlayerKey> PlayerKeyOfDomKey(std::string_view code, std::string_view key, bool shift,
                                           bool command) {
  if (code == "Space") return PlayerKey::kPause;
  if (code == "ArrowRight") return shift ? PlayerKey::kForwardSecond : PlayerKey::kForward;
  if (code == "ArrowLeft") return shift ? PlayerKey::kBackSecond : PlayerKey::kBack;
  if (code == "ArrowUp") return PlayerKey::kForwardLong;
  if (code == "ArrowDown") return PlayerKey::kBackLong;
  if (code == "Home") return PlayerKey::kRestart;
  if (code == "PageDown") return PlayerKey::kNextChapter;
  if (code == "PageUp") return PlayerKey::kPreviousChapter;
  if (code == "Backspace") return PlayerKey::kNormalSpeed;
  if (code == "F1") return PlayerKey::kHelp;
  // Tested ahead of `command` because some layouts, the German one for instance, need AltGr for [
  // and ], which can arrive as Ctrl and Alt held.
  if (key == ".") return PlayerKey::kStep;
  if (key == "[") return PlayerKey::kSlower;
  if (key == "]") return PlayerKey::kFaster;
  if (key == "?") return PlayerKey::kHelp;
  // The browser's own shortcuts (Ctrl+R) stay the browser's.
  if (command) return std::nullopt;
  if (key == "r") return PlayerKey::kReverse;
  if (key == "a") return PlayerKey::kLoop;
  return std::nullopt;
}

}  // namespace platform
