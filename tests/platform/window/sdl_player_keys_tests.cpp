/*
 * Checks three separate questions about SDL keys: which player key a press stands for, which
 * player keys repeat while held, and which scancodes are modifiers. The presses are structs filled
 * in by hand, so no window or event queue is needed. Each test goes through a table or list and
 * names the failing entry where it can.
 */
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "platform/window/sdl_player_keys.h"

namespace platform {
namespace {

// Keeps the place of the key apart from what the layout makes of it, so a case can set the two at
// odds. Value initialisation zeroes the fields not set here.
SDL_Keysym Key(SDL_Scancode where, SDL_Keycode means, Uint16 mod = KMOD_NONE) {
  SDL_Keysym key{};
  key.scancode = where;
  key.sym = means;
  key.mod = mod;
  return key;
}

// Where place and meaning differ, the meaning decides: SDLK_q on the A key's scancode is still
// kQuit. SDL leaves the keycode the same under Shift, so '?' and 'O' are written as SDLK_SLASH and
// SDLK_o with a Shift modifier. Ctrl takes a key away from the player: 'r' alone is kReverse, with
// Ctrl it is nothing.
TEST(SdlPlayerKeysTest, ThePlayersKeysAndNoOthers) {
  const struct {
    const char* what;
    SDL_Keysym key;
    // Empty when the press is not one of the player's.
    std::optional<PlayerKey> player_key;
  } cases[] = {
      {"Space", Key(SDL_SCANCODE_SPACE, SDLK_SPACE), PlayerKey::kPause},
      {"'.'", Key(SDL_SCANCODE_PERIOD, SDLK_PERIOD), PlayerKey::kStep},
      {"Right", Key(SDL_SCANCODE_RIGHT, SDLK_RIGHT), PlayerKey::kForward},
      {"Left", Key(SDL_SCANCODE_LEFT, SDLK_LEFT), PlayerKey::kBack},
      {"Home", Key(SDL_SCANCODE_HOME, SDLK_HOME), PlayerKey::kRestart},
      {"Page Down", Key(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), PlayerKey::kNextChapter},
      {"Page Up", Key(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), PlayerKey::kPreviousChapter},
      {"'['", Key(SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET), PlayerKey::kSlower},
      {"']'", Key(SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET), PlayerKey::kFaster},
      {"F1", Key(SDL_SCANCODE_F1, SDLK_F1), PlayerKey::kHelp},
      {"'?' as Shift and '/'", Key(SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_LSHIFT), PlayerKey::kHelp},
      {"'.' where the layout puts it", Key(SDL_SCANCODE_COMMA, SDLK_PERIOD), PlayerKey::kStep},
      {"'/' alone", Key(SDL_SCANCODE_SLASH, SDLK_SLASH), std::nullopt},
      {"Esc, the PC's", Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), std::nullopt},
      {"a letter", Key(SDL_SCANCODE_A, SDLK_a), std::nullopt},
      {"Up", Key(SDL_SCANCODE_UP, SDLK_UP), PlayerKey::kForwardLong},
      {"Down", Key(SDL_SCANCODE_DOWN, SDLK_DOWN), PlayerKey::kBackLong},
      {"Shift+Right", Key(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RSHIFT), PlayerKey::kForwardSecond},
      {"Shift+Left", Key(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LSHIFT), PlayerKey::kBackSecond},
      {"End", Key(SDL_SCANCODE_END, SDLK_END), PlayerKey::kEnd},
      {"Backspace", Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), PlayerKey::kNormalSpeed},
      {"','", Key(SDL_SCANCODE_COMMA, SDLK_COMMA), PlayerKey::kStepBack},
      {"'r'", Key(SDL_SCANCODE_R, SDLK_r), PlayerKey::kReverse},
      {"'l'", Key(SDL_SCANCODE_L, SDLK_l), PlayerKey::kLoop},
      {"'q'", Key(SDL_SCANCODE_Q, SDLK_q), PlayerKey::kQuit},
      {"'o'", Key(SDL_SCANCODE_O, SDLK_o), PlayerKey::kShowPosition},
      {"'O'", Key(SDL_SCANCODE_O, SDLK_o, KMOD_LSHIFT), PlayerKey::kKeepPosition},
      {"'i', kept free", Key(SDL_SCANCODE_I, SDLK_i), std::nullopt},
      {"'q' where an AZERTY layout puts it", Key(SDL_SCANCODE_A, SDLK_q), PlayerKey::kQuit},
      {"Ctrl+R, the window's own", Key(SDL_SCANCODE_R, SDLK_r, KMOD_LCTRL), std::nullopt},
      {"Ctrl+Q", Key(SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PlayerKeyOf(c.key), c.player_key) << c.what;
}

TEST(SdlPlayerKeysTest, OnlyKeysThatMeanMoreWhenHeldRepeat) {
  // Each repeat of these takes the show or its speed a further step.
  for (const PlayerKey key :
       {PlayerKey::kStep, PlayerKey::kStepBack, PlayerKey::kForward, PlayerKey::kBack,
        PlayerKey::kNextChapter, PlayerKey::kPreviousChapter, PlayerKey::kSlower, PlayerKey::kFaster}) {
    EXPECT_TRUE(RepeatsWhenHeld(key));
  }
  // A held key must not give these again and again; kPause, for one, is to act once for each
  // press.
  for (const PlayerKey key :
       {PlayerKey::kPause, PlayerKey::kRestart, PlayerKey::kHelp, PlayerKey::kEnd, PlayerKey::kNormalSpeed,
        PlayerKey::kReverse, PlayerKey::kLoop, PlayerKey::kQuit}) {
    EXPECT_FALSE(RepeatsWhenHeld(key));
  }
}

// Takes scancodes, not whole key presses, so neither the layout nor the modifier state plays a
// part.
TEST(SdlPlayerKeysTest, ShiftCtrlAltAndTheLogoKeysAloneAreModifiers) {
  for (const SDL_Scancode key :
       {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT,
        SDL_SCANCODE_RALT, SDL_SCANCODE_LGUI, SDL_SCANCODE_RGUI, SDL_SCANCODE_MODE}) {
    EXPECT_TRUE(IsModifierKey(key)) << SDL_GetScancodeName(key);
  }
  // Caps Lock counts as an ordinary key here, unlike Shift.
  for (const SDL_Scancode key :
       {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_A, SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN,
        SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_F12}) {
    EXPECT_FALSE(IsModifierKey(key)) << SDL_GetScancodeName(key);
  }
}

}  // namespace
}  // namespace platform
