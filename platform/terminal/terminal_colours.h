// Colours as a terminal takes them: 24-bit where it says it can show them,
// else the nearest of its 256-colour palette.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class ColourDepth { kTrueColour, k256 };

// From COLORTERM: "truecolor" or "24bit" promise 24-bit colour.
ColourDepth ColourDepthFromEnvironment(const char* colorterm);

// The nearest entry of the 6x6x6 cube (16..231) or the grey ramp (232..255)
// as the eye judges it (OKLab). The 16 system colours are skipped: every
// terminal has its own idea of them.
std::uint8_t Nearest256Colour(std::uint32_t rgb);

// The SGR parameters that set the foreground (or background) to `rgb`, e.g.
// "38;2;255;0;0" or "38;5;196".
void AppendColourParameters(ColourDepth depth, bool background, std::uint32_t rgb, std::string* out);

}  // namespace platform
