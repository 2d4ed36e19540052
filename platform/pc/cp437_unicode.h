// The characters of the text screen's character set (code page 437) as
// Unicode, so that a terminal shows them as the VGA draws them and they can be
// copied as text.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The character the VGA draws for `code`: the control codes below 20h are
// the pictures the font has in their place; 0 draws a blank.
char32_t Cp437ToUnicode(std::uint8_t code);

void AppendUtf8(char32_t character, std::string* out);

}  // namespace platform
