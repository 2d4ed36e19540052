// The player's keys on the page, as in the window: by where they are (Space,
// the arrows, Home, the page keys, Backspace, F1; KeyboardEvent.code) or by
// what they mean on the keyboard's layout (. [ ] ? r a; KeyboardEvent.key).
// They never reach the PC's keyboard. The page keeps its own End, ',', 'l'
// (10 s on) and 'f'; closing is the browser's. 'a' is the A-B loop ('l' is
// taken on the page); 'r' plays backwards while held, as in the window (the
// host ends it as the key comes up).
#pragma once

#include <optional>
#include <string_view>

#include "platform/player/player_keys.h"

namespace platform {

// None for a key that is not the player's. `shift`: Shift is held;
// `command`: Ctrl, Alt or Meta is.
std::optional<PlayerKey> PlayerKeyOfDomKey(std::string_view code, std::string_view key, bool shift,
                                           bool command);

}  // namespace platform
