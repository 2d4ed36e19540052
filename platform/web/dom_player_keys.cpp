#include "platform/web/dom_player_keys.h"

namespace platform {

std::optional<PlayerKey> PlayerKeyOfDomKey(std::string_view code, std::string_view key) {
  if (code == "Space") return PlayerKey::kPause;
  if (code == "ArrowRight") return PlayerKey::kForward;
  if (code == "ArrowLeft") return PlayerKey::kBack;
  if (code == "Home") return PlayerKey::kRestart;
  if (code == "PageDown") return PlayerKey::kNextChapter;
  if (code == "PageUp") return PlayerKey::kPreviousChapter;
  if (code == "F1") return PlayerKey::kHelp;
  if (key == ".") return PlayerKey::kStep;
  if (key == "[") return PlayerKey::kSlower;
  if (key == "]") return PlayerKey::kFaster;
  if (key == "?") return PlayerKey::kHelp;
  return std::nullopt;
}

}  // namespace platform
