// The player's keys on the page, as in the window: by where they are (Space,
// the arrows, Home, the page keys, F1; KeyboardEvent.code) or by what they
// mean on the keyboard's layout (. [ ] ?; KeyboardEvent.key). They never
// reach the PC's keyboard.
#pragma once

#include <optional>
#include <string_view>

#include "platform/player/player_keys.h"

namespace platform {

// None for a key that is not the player's.
std::optional<PlayerKey> PlayerKeyOfDomKey(std::string_view code, std::string_view key);

}  // namespace platform
