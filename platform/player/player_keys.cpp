#include "platform/player/player_keys.h"

namespace platform {

const std::vector<std::string>& PlayerKeyHelp() {
  // At most 36 columns (the smallest window's), and few enough lines
  // that intro's chapters fit below them there and on a phone's page.
  // A line a few keys, as shown.
  // clang-format off
  static const std::vector<std::string> lines = {
      "Space       pause, resume (Esc: PC's)",
      ". ,         frame on, back (paused)",
      "Right Left  5 s on, back (Shift 1 s)",
      "Up Down Home End  30 s; start; end",
      "PgDn PgUp   next, previous chapter",
      "] [ Bksp    speed x2, /2, 1x",
      "r l         reverse (held), A-B loop",
      "F1 ? q      these keys; close",
      "F11 f       full screen (Alt+Enter)",
      "F12 s Ctrl+R  screenshots; record",
      "i I         x-ray view: a moment; kept",
  };
  // clang-format on
  return lines;
}

}  // namespace platform
