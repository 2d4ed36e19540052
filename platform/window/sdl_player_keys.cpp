#include "platform/window/sdl_player_keys.h"

namespace platform {

std::optional<PlayerKey> PlayerKeyOf(const SDL_Keysym& key) {
  switch (key.scancode) {
    case SDL_SCANCODE_SPACE: return PlayerKey::kPause;
    case SDL_SCANCODE_RIGHT: return PlayerKey::kForward;
    case SDL_SCANCODE_LEFT: return PlayerKey::kBack;
    case SDL_SCANCODE_HOME: return PlayerKey::kRestart;
    case SDL_SCANCODE_PAGEDOWN: return PlayerKey::kNextChapter;
    case SDL_SCANCODE_PAGEUP: return PlayerKey::kPreviousChapter;
    case SDL_SCANCODE_F1: return PlayerKey::kHelp;
    default: break;
  }
  switch (key.sym) {
    case SDLK_PERIOD: return PlayerKey::kStep;
    case SDLK_LEFTBRACKET: return PlayerKey::kSlower;
    case SDLK_RIGHTBRACKET: return PlayerKey::kFaster;
    case SDLK_QUESTION: return PlayerKey::kHelp;
    case SDLK_SLASH:
      if (key.mod & KMOD_SHIFT) return PlayerKey::kHelp;
      break;
    default: break;
  }
  return std::nullopt;
}

bool RepeatsWhenHeld(PlayerKey key) {
  return key != PlayerKey::kPause && key != PlayerKey::kRestart && key != PlayerKey::kHelp;
}

}  // namespace platform
