// Colours as a terminal takes them: 24-bit where it says it can show them,
// else its 256-colour palette, or its 16 system colours when asked.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class ColourDepth { kTrueColour, k256, k16 };

// From COLORTERM: "truecolor" or "24bit" promise 24-bit colour.
ColourDepth ColourDepthFromEnvironment(const char* colorterm);

// The nearest entry of the 6x6x6 cube (16..231) or the grey ramp (232..255)
// as the eye judges it (OKLab). The 16 system colours are skipped: every
// terminal has its own idea of them.
std::uint8_t Nearest256Colour(std::uint32_t rgb);

// The colour of the 256-colour palette entry that shows `rgb` at dot (x, y)
// of a picture, by ordered dithering: where `rgb` lies between two of the
// palette's levels, the dots of a 4x4 pattern take the one or the other in
// the measure that gives its light, the same dots in every picture (nothing
// crawls, and a still area costs no bytes). The nearest entry alone turns a
// dusky sky into bands of grey. Colours without a hue go between the grey
// ramp's levels, the rest between the cube's.
std::uint32_t Dithered256Colour(std::uint32_t rgb, int x, int y);

// The nearest of the 16 system colours (as the VGA shows them, which most
// terminals' defaults are near), as the eye judges it: 0..7 the normal ones
// in the terminal's order (black, red, green, yellow, blue, magenta, cyan,
// white), 8..15 the bright.
std::uint8_t Nearest16Colour(std::uint32_t rgb);

// The system colour that shows `rgb` at dot (x, y): of the two whose mix
// in light comes nearest to it, the one the same 4x4 order gives there.
std::uint32_t Dithered16Colour(std::uint32_t rgb, int x, int y);

// The SGR parameters that set the foreground (or background) to `rgb`, e.g.
// "38;2;255;0;0", "38;5;196" or "91".
void AppendColourParameters(ColourDepth depth, bool background, std::uint32_t rgb, std::string* out);

}  // namespace platform
