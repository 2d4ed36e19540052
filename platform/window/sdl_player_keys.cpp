/*
 * Sorts a key press into the player's commands, first by the key's place and then by its symbol.
 * WindowHost::HandleEvent asks PlayerKeyOf after the window's own keys, and RepeatsWhenHeld about
 * presses SDL marks as repeats. A key that is not the player's goes to IsModifierKey, and on
 * towards the PC if that is false too.
 */
#include "platform/window/sdl_player_keys.h"

namespace platform {

std::optional<PlayerKey> PlayerKeyOf(const SDL_Keysym& key) {
  const bool shift = (key.mod & KMOD_SHIFT) != 0;
  switch (key.scancode) {
    case SDL_SCANCODE_SPACE: return PlayerKey::kPause;
    case SDL_SCANCODE_RIGHT: return shift ? PlayerKey::kForwardSecond : PlayerKey::kForward;
    case SDL_SCANCODE_LEFT: return shift ? PlayerKey::kBackSecond : PlayerKey::kBack;
    case SDL_SCANCODE_UP: return PlayerKey::kForwardLong;
    case SDL_SCANCODE_DOWN: return PlayerKey::kBackLong;
    case SDL_SCANCODE_HOME: return PlayerKey::kRestart;
    case SDL_SCANCODE_END: return PlayerKey::kEnd;
    case SDL_SCANCODE_PAGEDOWN: return PlayerKey::kNextChapter;
    case SDL_SCANCODE_PAGEUP: return PlayerKey::kPreviousChapter;
    case SDL_SCANCODE_BACKSPACE: return PlayerKey::kNormalSpeed;
    case SDL_SCANCODE_F1: return PlayerKey::kHelp;
    default: break;
  }
  switch (key.sym) {
    case SDLK_PERIOD: return PlayerKey::kStep;
    case SDLK_COMMA: return PlayerKey::kStepBack;
    case SDLK_LEFTBRACKET: return PlayerKey::kSlower;
    case SDLK_RIGHTBRACKET: return PlayerKey::kFaster;
    case SDLK_QUESTION: return PlayerKey::kHelp;
    // SDL names a key by its unshifted symbol, so where ? is Shift+/ it arrives as a slash; a
    // plain slash ends as std::nullopt.
    case SDLK_SLASH:
      if (shift) return PlayerKey::kHelp;
      break;
    default: break;
  }
  // Letters as they are, not with Ctrl or Alt (another program's keys).
  if ((key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return std::nullopt;
  switch (key.sym) {
    case SDLK_r: return PlayerKey::kReverse;
    case SDLK_o: return shift ? PlayerKey::kKeepPosition : PlayerKey::kShowPosition;
    case SDLK_l: return PlayerKey::kLoop;
    case SDLK_q: return PlayerKey::kQuit;
    default: return std::nullopt;
  }
}

// A command missing from this list repeats, as seeks, steps and speed changes do.
bool RepeatsWhenHeld(PlayerKey key) {
  switch (key) {
    case PlayerKey::kPause:
    case PlayerKey::kRestart:
    case PlayerKey::kEnd:
    case PlayerKey::kHelp:
    case PlayerKey::kNormalSpeed:
    case PlayerKey::kReverse:
    case PlayerKey::kLoop:
    case PlayerKey::kQuit: return false;
    default: return true;
  }
}

bool IsModifierKey(SDL_Scancode key) {
  // Left and right Ctrl, Shift, Alt and GUI are contiguous scancodes; SDL_SCANCODE_MODE lies
  // outside that run.
  return (key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI) || key == SDL_SCANCODE_MODE;
}

}  // namespace platform
