#include "platform/player/player_keys.h"

namespace platform {

const std::vector<std::string>& PlayerKeyHelp() {
  static const std::vector<std::string> lines = {
      "Space       pause, resume",
      ". ,         one frame on, one frame back, paused",
      "Right Left  5 s on, 5 s back",
      "Shift+Arrow 1 s on (Right), 1 s back (Left)",
      "Up Down     30 s on, 30 s back",
      "Home End    from the start, the last screen",
      "PgDn PgUp   next, previous chapter",
      "] [         twice, half the speed",
      "Backspace   the speed back to 1x",
      "r           backwards while held (terminal: r again stops)",
      "l           loop: start here, end here, clear",
      "F1 ?        these keys",
      "F11 f       full screen, as Alt+Enter (window)",
      "F12         screenshots as PNG files (window)",
      "q           close",
      "Esc         to the show, as on the PC",
  };
  return lines;
}

}  // namespace platform
