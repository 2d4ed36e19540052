#include "platform/player/player_keys.h"

namespace platform {

const std::vector<std::string>& PlayerKeyHelp() {
  static const std::vector<std::string> lines = {
      "Space      pause, resume",
      ".          one frame on, paused",
      "Right Left 5 s on, 5 s back",
      "Home       from the start",
      "PgDn PgUp  next, previous chapter",
      "] [        twice, half the speed",
      "F1 ?       these keys",
      "F11        full screen, as Alt+Enter",
      "F12 s      screenshots (window)",
      "Ctrl+R     record, stop (window)",
      "Esc        to the show, as on the PC",
  };
  return lines;
}

}  // namespace platform
