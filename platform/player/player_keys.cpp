#include "platform/player/player_keys.h"

namespace platform {

const std::vector<std::string>& PlayerKeyHelp() {
  // At most 36 columns (the smallest window's), and few enough lines
  // that intro's chapters fit below them there and on a phone's page.
  // A line a key, as shown.
  // clang-format off
  static const std::vector<std::string> lines = {
      "Space       pause, resume (Esc: PC's)",
      ". ,         frame on, back (paused)",
      "Right Left  5 s on, back (Shift 1 s)",
      "Up Down     30 s on, back",
      "Home End    start, last screen",
      "PgDn PgUp   next, previous chapter",
      "] [ Bksp    speed x2, /2, 1x",
      "r l         reverse (held), A-B loop",
      "F1 ? F12 q  keys; screenshots; close",
      "F11 f       full screen (Alt+Enter)",
  };
  // clang-format on
  return lines;
}

}  // namespace platform
