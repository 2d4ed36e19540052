#include "platform/terminal/terminal_colours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace platform {
namespace {

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// A colour in the OKLab space, where equal distances look about equally
// different: the nearest entry by plain RGB distance can turn two neighbouring
// shades of a sky into navy and grey.
struct Lab {
  double l, a, b;
};

double Linear(int component) {
  const double c = component / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Lab ToLab(std::uint32_t rgb) {
  const double r = Linear((rgb >> 16) & 0xff), g = Linear((rgb >> 8) & 0xff), b = Linear(rgb & 0xff);
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

double SquaredDistance(const Lab& x, const Lab& y) {
  return (x.l - y.l) * (x.l - y.l) + (x.a - y.a) * (x.a - y.a) + (x.b - y.b) * (x.b - y.b);
}

constexpr int kFirstCubeEntry = 16;
constexpr int kEntries = 240;  // the cube's 216 and the ramp's 24

// Entries 16..255 in OKLab.
const std::array<Lab, kEntries>& EntryColours() {
  static const std::array<Lab, kEntries> colours = [] {
    std::array<Lab, kEntries> lab{};
    for (int i = 0; i < 216; ++i) {
      lab[i] = ToLab(std::uint32_t(kCubeLevels[i / 36]) << 16 | std::uint32_t(kCubeLevels[i / 6 % 6]) << 8 |
                     std::uint32_t(kCubeLevels[i % 6]));
    }
    // The ramp runs 8, 18, ..., 238 in steps of 10.
    for (int i = 0; i < 24; ++i) lab[216 + i] = ToLab(0x010101u * std::uint32_t(8 + 10 * i));
    return lab;
  }();
  return colours;
}

std::uint8_t SearchNearest(std::uint32_t rgb) {
  const Lab colour = ToLab(rgb);
  const auto& entries = EntryColours();
  int best = 0;
  for (int i = 1; i < kEntries; ++i) {
    if (SquaredDistance(colour, entries[i]) < SquaredDistance(colour, entries[best])) best = i;
  }
  return static_cast<std::uint8_t>(kFirstCubeEntry + best);
}

// The levels a channel takes in the cube, and the grey ramp's levels with
// black and white, the ends the cube gives it.
constexpr std::array<int, 26> kGreyLevels = {0,   8,   18,  28,  38,  48,  58,  68,  78,  88,  98,  108, 118,
                                             128, 138, 148, 158, 168, 178, 188, 198, 208, 218, 228, 238, 255};
// A colour whose channels differ by no more than this has no hue to speak of.
constexpr int kGreyChroma = 6;

// Between which two of `levels` the 8-bit value lies, and how far from the
// lower towards the upper in light, in sixteenths.
struct Between {
  std::uint8_t lower = 0, upper = 0;
  int sixteenths = 0;
};

template <std::size_t N>
std::array<Between, 256> BetweenLevels(const std::array<int, N>& levels) {
  std::array<Between, 256> table{};
  for (int value = 0; value < 256; ++value) {
    std::size_t i = 0;
    while (i + 2 < N && levels[i + 1] <= value) ++i;
    const int lower = levels[i], upper = levels[i + 1];
    const double fraction = (Linear(value) - Linear(lower)) / (Linear(upper) - Linear(lower));
    table[value] = {static_cast<std::uint8_t>(lower), static_cast<std::uint8_t>(upper),
                    static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 16))};
  }
  return table;
}

// Bayer's 4x4 order: each dot's threshold, in sixteenths.
constexpr int kOrder[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The 16 system colours in the terminal's order, as the VGA's text colours.
constexpr std::array<std::uint32_t, 16> kSystemColours = {
    0x000000, 0xaa0000, 0x00aa00, 0xaa5500, 0x0000aa, 0xaa00aa, 0x00aaaa, 0xaaaaaa,
    0x555555, 0xff5555, 0x55ff55, 0xffff55, 0x5555ff, 0xff55ff, 0x55ffff, 0xffffff,
};

}  // namespace

std::uint32_t Dithered256Colour(std::uint32_t rgb, int x, int y) {
  static const auto cube = BetweenLevels(std::to_array(kCubeLevels));
  static const auto greys = BetweenLevels(kGreyLevels);
  const int threshold = kOrder[y & 3][x & 3];
  const auto pick = [&](const Between& between) -> std::uint32_t {
    return between.sixteenths > threshold ? between.upper : between.lower;
  };
  const int r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
  if (std::max({r, g, b}) - std::min({r, g, b}) <= kGreyChroma)
    return 0x010101u * pick(greys[(r + g + b) / 3]);
  return pick(cube[r]) << 16 | pick(cube[g]) << 8 | pick(cube[b]);
}

std::uint8_t Nearest16Colour(std::uint32_t rgb) {
  static const std::array<Lab, 16> system = [] {
    std::array<Lab, 16> lab{};
    for (std::size_t i = 0; i < lab.size(); ++i) lab[i] = ToLab(kSystemColours[i]);
    return lab;
  }();
  const Lab colour = ToLab(rgb);
  std::size_t best = 0;
  for (std::size_t i = 1; i < system.size(); ++i) {
    if (SquaredDistance(colour, system[i]) < SquaredDistance(colour, system[best])) best = i;
  }
  return static_cast<std::uint8_t>(best);
}

namespace {

// Two system colours whose mix in light comes nearest to a colour, and how
// much of the second, in sixteenths.
struct Mix {
  std::uint8_t first = 0, second = 0;
  int sixteenths = 0;
};

Mix NearestMix(std::uint32_t rgb) {
  using Light = std::array<double, 3>;
  const auto light = [](std::uint32_t colour) {
    return Light{Linear((colour >> 16) & 0xff), Linear((colour >> 8) & 0xff), Linear(colour & 0xff)};
  };
  static const std::array<Light, 16> system = [&] {
    std::array<Light, 16> lights{};
    for (std::size_t i = 0; i < lights.size(); ++i) lights[i] = light(kSystemColours[i]);
    return lights;
  }();
  const Light wanted = light(rgb);
  Mix best;
  double best_distance = 1e9;
  for (std::size_t i = 0; i < system.size(); ++i) {
    for (std::size_t j = i; j < system.size(); ++j) {
      // The point of the line from i to j nearest to the colour, kept
      // between the two.
      double along = 0, length = 0;
      for (int c = 0; c < 3; ++c) {
        along += (wanted[c] - system[i][c]) * (system[j][c] - system[i][c]);
        length += (system[j][c] - system[i][c]) * (system[j][c] - system[i][c]);
      }
      const int sixteenths =
          length > 0 ? static_cast<int>(std::lround(std::clamp(along / length, 0.0, 1.0) * 16)) : 0;
      double distance = 0;
      for (int c = 0; c < 3; ++c) {
        const double mixed = system[i][c] + (system[j][c] - system[i][c]) * sixteenths / 16.0;
        distance += (wanted[c] - mixed) * (wanted[c] - mixed);
      }
      if (distance < best_distance) {
        best_distance = distance;
        best = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(j), sixteenths};
      }
    }
  }
  return best;
}

}  // namespace

std::uint32_t Dithered16Colour(std::uint32_t rgb, int x, int y) {
  // As with Nearest256Colour, nearly every lookup is one made before.
  struct Remembered {
    std::uint32_t rgb = ~0u;
    Mix mix;
  };
  static std::array<Remembered, 4096> remembered;
  Remembered& slot = remembered[(rgb * 2654435761u) >> 20];
  if (slot.rgb != rgb) slot = {rgb, NearestMix(rgb)};
  const Mix& mix = slot.mix;
  return kSystemColours[mix.sixteenths > kOrder[y & 3][x & 3] ? mix.second : mix.first];
}

ColourDepth ColourDepthFromEnvironment(const char* colorterm) {
  if (colorterm == nullptr) return ColourDepth::k256;
  const std::string_view value = colorterm;
  return value == "truecolor" || value == "24bit" ? ColourDepth::kTrueColour : ColourDepth::k256;
}

std::uint8_t Nearest256Colour(std::uint32_t rgb) {
  // A picture holds at most 256 colours at a time, so nearly every lookup is
  // one made before; a search costs 240 distances.
  struct Remembered {
    std::uint32_t rgb = ~0u;  // no colour: the top byte of 0xRRGGBB is 0
    std::uint8_t entry = 0;
  };
  static std::array<Remembered, 4096> remembered;
  Remembered& slot = remembered[(rgb * 2654435761u) >> 20];
  if (slot.rgb != rgb) slot = {rgb, SearchNearest(rgb)};
  return slot.entry;
}

void AppendColourParameters(ColourDepth depth, bool background, std::uint32_t rgb, std::string* out) {
  if (depth == ColourDepth::k16) {
    // 30..37 and 40..47, the bright ones 90..97 and 100..107.
    const int colour = Nearest16Colour(rgb);
    out->append(std::to_string((colour < 8 ? 30 : 82) + (background ? 10 : 0) + colour));
    return;
  }
  out->append(background ? "48;" : "38;");
  if (depth == ColourDepth::k256) {
    out->append("5;");
    out->append(std::to_string(Nearest256Colour(rgb)));
    return;
  }
  out->append("2;");
  out->append(std::to_string((rgb >> 16) & 0xff));
  out->push_back(';');
  out->append(std::to_string((rgb >> 8) & 0xff));
  out->push_back(';');
  out->append(std::to_string(rgb & 0xff));
}

}  // namespace platform
