// The keyboard controller's data port 60h: the last scan code (set 1) the
// keyboard sent. A key going down sends its code, coming up the code + 80h.
// Its state is the machine's Keyboard.
#pragma once

#include <cstdint>

#include "platform/pc/machine.h"

namespace platform {

void KeyDown(std::uint8_t scan_code);
void KeyUp(std::uint8_t scan_code);
// What a read of port 60h returns; counts the read.
std::uint8_t ReadKeyboardData();

}  // namespace platform
