// Maps the host's key codes to the scan codes (set 1) a PC keyboard sends.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>

namespace platform {

// 0 for keys the PC keyboard has no code for.
std::uint8_t PcScanCode(SDL_Scancode key);

}  // namespace platform
