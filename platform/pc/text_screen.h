// The 80x25 colour text screen of mode 03h with its cursor, as the console
// writes to it. Its state is the machine's TextScreen.
#pragma once

#include <string_view>

#include "platform/pc/machine.h"

namespace platform {

// Blanks every cell and puts the cursor at the top-left corner.
void ClearTextScreen();
// Writes characters at the cursor, moving on to the next line past column 79.
void WriteText(std::string_view text);
// Carriage return and line feed; on the bottom line the screen scrolls up.
void WriteLineEnd();

}  // namespace platform
