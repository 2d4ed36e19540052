// The player's keys in the window: by where they are (Space, the arrows,
// Home, End, the page keys, Backspace, F1) or by what they mean on the
// keyboard's layout (. , [ ] ? r l o O q). They never reach the PC's keyboard.
#pragma once

#include <SDL_keyboard.h>

#include <optional>

#include "platform/player/player_keys.h"

namespace platform {

// None for a key that is not the player's.
std::optional<PlayerKey> PlayerKeyOf(const SDL_Keysym& key);

// Holding a key down does it again only where that means something.
bool RepeatsWhenHeld(PlayerKey key);

// Shift, Ctrl, Alt, AltGr and the logo keys: alone they are nobody's key,
// only the start of the player's and the window's combinations (Shift+Left,
// Ctrl+R, Alt+Enter), so they never reach the PC, resume a paused show or
// close the last screen.
bool IsModifierKey(SDL_Scancode key);

}  // namespace platform
