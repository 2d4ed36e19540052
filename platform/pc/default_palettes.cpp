#include "platform/pc/default_palettes.h"

#include <cstdint>

namespace platform {
namespace {

constexpr DacColour kTextColours[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

constexpr std::uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Each band steps through five levels from its floor to its peak.
constexpr std::uint8_t kBandLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};

// The 24 hues of a band walk round the colour wheel from blue through
// magenta, red, yellow, green and cyan, one component changing at a time.
void FillBand(Palette& palette, int first, const std::uint8_t (&v)[5]) {
  const std::uint8_t lo = v[0], hi = v[4];
  for (int step = 0; step < 4; ++step) {
    palette[first + step] = {v[step], lo, hi};           // blue to magenta
    palette[first + 4 + step] = {hi, lo, v[4 - step]};   // magenta to red
    palette[first + 8 + step] = {hi, v[step], lo};       // red to yellow
    palette[first + 12 + step] = {v[4 - step], hi, lo};  // yellow to green
    palette[first + 16 + step] = {lo, hi, v[step]};      // green to cyan
    palette[first + 20 + step] = {lo, v[4 - step], hi};  // cyan to blue
  }
}

Palette MakeGraphicsPalette() {
  Palette p{};
  for (int i = 0; i < 16; ++i) p[i] = kTextColours[i];
  for (int i = 0; i < 16; ++i) p[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
  for (int band = 0; band < 9; ++band) FillBand(p, 32 + 24 * band, kBandLevels[band]);
  return p;  // 248..255 stay black
}

Palette MakeTextPalette() {
  Palette p{};
  for (int i = 0; i < 64; ++i) {
    auto level = [i](int primary_bit, int secondary_bit) {
      return static_cast<std::uint8_t>(((i >> primary_bit) & 1) * 42 + ((i >> secondary_bit) & 1) * 21);
    };
    p[i] = {level(2, 5), level(1, 4), level(0, 3)};
  }
  return p;
}

}  // namespace

const Palette& GraphicsDefaultPalette() {
  static const Palette palette = MakeGraphicsPalette();
  return palette;
}

const Palette& TextDefaultPalette() {
  static const Palette palette = MakeTextPalette();
  return palette;
}

}  // namespace platform
