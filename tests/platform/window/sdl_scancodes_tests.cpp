/*
 * Checks that SDL key positions become PC scan codes: Home and keypad 7 share 0x47, as both Enter
 * keys share 0x1c on the PC, and a key the PC lacks gives 0.
 */
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "platform/window/sdl_scancodes.h"

namespace platform {
namespace {

TEST(SdlScanCodesTest, KeysReachThePcByTheirPlace) {
  const struct {
    SDL_Scancode key;
    std::uint8_t scan_code;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_A, 0x1e},    {SDL_SCANCODE_0, 0x0b},
      {SDL_SCANCODE_KP_7, 0x47},   {SDL_SCANCODE_HOME, 0x47}, {SDL_SCANCODE_KP_ENTER, 0x1c},
      {SDL_SCANCODE_RALT, 0x38},   {SDL_SCANCODE_F12, 0x58},  {SDL_SCANCODE_LGUI, 0},
      {SDL_SCANCODE_F13, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PcScanCode(c.key), c.scan_code) << SDL_GetScancodeName(c.key);
}

}  // namespace
}  // namespace platform
