// A picture as the monitor shows it: 320x200 in mode 13h, 720x400 in text
// mode (80x25 cells of 9x16 dots), pixels as 0xRRGGBB row by row.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

inline constexpr int kGraphicsWidth = 320;
inline constexpr int kGraphicsHeight = 200;
inline constexpr int kTextWidth = 720;
inline constexpr int kTextHeight = 400;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  bool operator==(const Picture&) const = default;

  void Resize(int w, int h) {
    width = w;
    height = h;
    pixels.resize(static_cast<std::size_t>(w) * h);
  }
};

}  // namespace platform
