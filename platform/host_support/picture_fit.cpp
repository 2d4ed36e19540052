#include "platform/host_support/picture_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

Rect FitFourByThree(int width, int height) {
  const int fit_width = std::min(width, height * 4 / 3);
  const int fit_height = fit_width * 3 / 4;
  return {(width - fit_width) / 2, (height - fit_height) / 2, fit_width, fit_height};
}

Rect FitWholeDots(int width, int height, int picture_width, int picture_height) {
  // Dots across per dot down that make the picture 4:3.
  const double shape = 4.0 * picture_height / (3.0 * picture_width);
  for (int down = height / picture_height; down >= 1; --down) {
    const int across = std::max(1, static_cast<int>(std::lround(down * shape)));
    if (across * picture_width > width) continue;
    const int w = across * picture_width;
    const int h = down * picture_height;
    return {(width - w) / 2, (height - h) / 2, w, h};
  }
  return FitFourByThree(width, height);
}

void DrawNearest(const Picture& source, Rect target, Picture& frame) {
  if (source.width == 0 || source.height == 0 || target.width <= 0 || target.height <= 0) {
    std::fill(frame.pixels.begin(), frame.pixels.end(), 0u);
    return;
  }
  // Black around the target only: a large frame is mostly the picture.
  const auto row_start = [&](int y) {
    return frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width;
  };
  std::fill(row_start(0), row_start(target.y), 0u);
  std::fill(row_start(target.y + target.height), frame.pixels.end(), 0u);
  for (int y = target.y; y < target.y + target.height; ++y) {
    std::fill(row_start(y), row_start(y) + target.x, 0u);
    std::fill(row_start(y) + target.x + target.width, row_start(y + 1), 0u);
  }
  std::vector<int> column(target.width);
  for (int x = 0; x < target.width; ++x)
    column[x] = static_cast<int>(std::int64_t{x} * source.width / target.width);
  for (int y = 0; y < target.height; ++y) {
    const int source_row = static_cast<int>(std::int64_t{y} * source.height / target.height);
    const std::uint32_t* in = &source.pixels[static_cast<std::size_t>(source_row) * source.width];
    std::uint32_t* out = &frame.pixels[static_cast<std::size_t>(target.y + y) * frame.width + target.x];
    if (y > 0 && source_row == static_cast<int>(std::int64_t{y - 1} * source.height / target.height)) {
      std::copy_n(out - frame.width, target.width, out);
      continue;
    }
    for (int x = 0; x < target.width; ++x) out[x] = in[column[x]];
  }
}

}  // namespace platform
