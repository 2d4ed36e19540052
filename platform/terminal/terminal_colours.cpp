#include "platform/terminal/terminal_colours.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

int NearestCubeStep(int value) {
  int best = 0;
  for (int step = 1; step < 6; ++step) {
    if (std::abs(kCubeLevels[step] - value) < std::abs(kCubeLevels[best] - value)) best = step;
  }
  return best;
}

int SquaredDistance(int r1, int g1, int b1, int r2, int g2, int b2) {
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

}  // namespace

ColourDepth ColourDepthFromEnvironment(const char* colorterm) {
  if (colorterm == nullptr) return ColourDepth::k256;
  const std::string_view value = colorterm;
  return value == "truecolor" || value == "24bit" ? ColourDepth::kTrueColour : ColourDepth::k256;
}

std::uint8_t Nearest256Colour(std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
  const int cr = NearestCubeStep(r), cg = NearestCubeStep(g), cb = NearestCubeStep(b);
  const int cube_distance = SquaredDistance(r, g, b, kCubeLevels[cr], kCubeLevels[cg], kCubeLevels[cb]);
  // The ramp runs 8, 18, ..., 238 in steps of 10.
  const int grey_step = std::clamp(((r + g + b) / 3 - 3) / 10, 0, 23);
  const int grey = 8 + 10 * grey_step;
  const int grey_distance = SquaredDistance(r, g, b, grey, grey, grey);
  if (grey_distance < cube_distance) return static_cast<std::uint8_t>(232 + grey_step);
  return static_cast<std::uint8_t>(16 + 36 * cr + 6 * cg + cb);
}

void AppendColourParameters(ColourDepth depth, bool background, std::uint32_t rgb, std::string* out) {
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
