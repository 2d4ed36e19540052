// The 6x6 font and the two renderers that write captions straight into
// display memory.
#pragma once

#include <cstdint>
#include <string_view>

namespace intro {

// Scheme 1 selects the renderer's own colour base; any other value base 30.
// Ink pixels are written as (table byte + base) mod 256.
inline constexpr std::uint8_t kTitleSchemeOneBase = 130;
inline constexpr std::uint8_t kMessageSchemeOneBase = 245;
inline constexpr std::uint8_t kOtherSchemeBase = 30;

// `text` is a short string: at most its first 255 characters are drawn.
void DrawTitle(std::int16_t x, std::int16_t y, std::int16_t scheme, std::string_view text);
void DrawMessage(std::int16_t x, std::int16_t y, std::int16_t scheme, std::string_view text);

}  // namespace intro
