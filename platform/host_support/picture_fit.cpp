/*
 * Works out where a picture sits on a surface and paints it there. The fitting functions only
 * compute rectangles; the drawing functions fill the asked rows, black outside the rectangle they
 * are given. Both row drawers map a row from its place in the whole target, so a band drawn alone
 * matches the same rows of a full drawing. The sharp drawer borrows the nearest one for its black,
 * then blends through one table per axis.
 */
#include "platform/host_support/picture_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// Whole dots within this much of 4:3 look right.
constexpr double kWholeDotsLeeway = 0.05;

}  // namespace

// Divisions round down and the height follows from the rounded width, so the result stays inside
// the surface. For 1920x1080 the width is min(1920, 1440) = 1440 and the height 1080, placed at
// 240, 0.
Rect FitFourByThree(int width, int height) {
  const int fit_width = std::min(width, height * 4 / 3);
  const int fit_height = fit_width * 3 / 4;
  return {(width - fit_width) / 2, (height - fit_height) / 2, fit_width, fit_height};
}

// For 320x200 in 1920x1080, `shape` is 0.833 and `down` starts at 5, wanting 4.17 pixels across: 4
// gives a ratio of 0.96 and 5 one of 1.2, so 4x5 wins and the result is 1280x1000 at 320, 40. Both
// picture sizes are divisors and must be above zero.
Rect FitWholeDots(int width, int height, int picture_width, int picture_height) {
  // Dots across per dot down that make the picture 4:3.
  const double shape = 4.0 * picture_height / (3.0 * picture_width);
  const double leeway = std::log(1 + kWholeDotsLeeway);
  struct Choice {
    int across = 0, down = 0;
    double error = 0;  // how far from 4:3, as a ratio's logarithm
  };
  std::optional<Choice> closest;
  for (int down = height / picture_height; down >= 1; --down) {
    std::optional<Choice> here;
    for (const int across :
         {static_cast<int>(std::floor(down * shape)), static_cast<int>(std::ceil(down * shape))}) {
      // One pixel down wants 0.83 across for 320x200, whose floor of 0 has no usable logarithm.
      if (across < 1 || across * picture_width > width) continue;
      const double error = std::abs(std::log(across / (down * shape)));
      if (!here || error < here->error) here = Choice{across, down, error};
    }
    if (!here) continue;
    // The largest near enough; else the nearest, the larger of two as near.
    if (here->error <= leeway) {
      closest = here;
      break;
    }
    // With 320x200, 3x3, 2x2 and 1x1 are equally far from 4:3; the margin keeps rounding noise
    // from replacing the larger, which is met first.
    if (!closest || here->error < closest->error - 1e-9) closest = here;
  }
  if (!closest) return FitFourByThree(width, height);
  const int w = closest->across * picture_width;
  const int h = closest->down * picture_height;
  return {(width - w) / 2, (height - h) / 2, w, h};
}

// Only the size counts, so x and y stay 0. In 1920x1080, 5 down wants 4.17 across, rounded to 4
// and 4 % off, which gives 1280x1000.
std::optional<Rect> WholeDotsWindow(int width, int height) {
  const double shape = 4.0 * kGraphicsHeight / (3.0 * kGraphicsWidth);  // dots across per dot down
  for (int down = height / kGraphicsHeight; down >= 1; --down) {
    const int across = static_cast<int>(std::lround(down * shape));
    if (across < 1 || across * kGraphicsWidth > width) continue;
    if (std::abs(across / (down * shape) - 1) <= kWholeDotsLeeway) {
      return Rect{0, 0, across * kGraphicsWidth, down * kGraphicsHeight};
    }
  }
  return std::nullopt;
}

void DrawNearest(const Picture& source, Rect target, Picture& frame) {
  DrawNearestRows(source, target, frame.pixels.data(), frame.width, frame.width, 0, frame.height);
}

// Rows of `target` are cut to the band, but its columns are not cut to `width`, so they must lie
// within it.
void DrawNearestRows(const Picture& source, Rect target, std::uint32_t* pixels, int width, int stride,
                     int top, int bottom) {
  const auto row_start = [&](int y) { return pixels + static_cast<std::ptrdiff_t>(y) * stride; };
  const auto black = [&](int y, int x, int count) { std::fill_n(row_start(y) + x, count, 0u); };
  const bool empty = source.width == 0 || source.height == 0 || target.width <= 0 || target.height <= 0;
  // Black around the target only: a large frame is mostly the picture.
  for (int y = top; y < bottom; ++y) {
    if (empty || y < target.y || y >= target.y + target.height) {
      black(y, 0, width);
    } else {
      black(y, 0, target.x);
      black(y, target.x + target.width, width - target.x - target.width);
    }
  }
  if (empty) return;
  // Each column's dot is worked out once for all rows: with 320 dots on 1280 pixels, column[x] is
  // x / 4.
  std::vector<int> column(target.width);
  for (int x = 0; x < target.width; ++x)
    column[x] = static_cast<int>(std::int64_t{x} * source.width / target.width);
  const auto source_row = [&](int y) {
    return static_cast<int>(std::int64_t{y} * source.height / target.height);
  };
  const int first = std::max(top, target.y) - target.y;
  const int end = std::min(bottom, target.y + target.height) - target.y;
  for (int y = first; y < end; ++y) {
    std::uint32_t* out = row_start(target.y + y) + target.x;
    // A dot's second and later rows are copies of its first.
    if (y > first && source_row(y) == source_row(y - 1)) {
      // The test y > first matters here: the row above was then drawn by this call, while a row
      // before the band may hold anything.
      std::copy_n(out - stride, target.width, out);
      continue;
    }
    const std::uint32_t* in = &source.pixels[static_cast<std::size_t>(source_row(y)) * source.width];
    for (int x = 0; x < target.width; ++x) out[x] = in[column[x]];
  }
}

namespace {

// For each output pixel along one axis of `target` pixels showing `dots`
// dots: the two dots it blends and the second's weight in 256ths.
struct Taps {
  int first, second, weight;
};

// Pixel centres are mapped onto the picture enlarged `whole` times, then back to dots. For 320
// dots on 1440 pixels, `whole` is 4 and `step` 0.889: pixel 4 lands at 3.5, between enlarged
// pixels 3 and 4, so it mixes dots 0 and 1 at weight 128. Pixel 3 lands at 2.61, inside dot 0, and
// gets weight 0.
std::vector<Taps> SharpTaps(int dots, int target) {
  std::vector<Taps> taps(target);
  const int whole = std::max(1, target / dots);  // pixels a dot before smoothing
  const double step = static_cast<double>(whole) * dots / target;
  const int last = whole * dots - 1;
  for (int o = 0; o < target; ++o) {
    const double at = std::clamp((o + 0.5) * step - 0.5, 0.0, static_cast<double>(last));
    const int left = static_cast<int>(at);
    const int right = std::min(left + 1, last);
    const int weight = static_cast<int>(std::lround((at - left) * 256));
    taps[o] = {left / whole, right / whole, left / whole == right / whole ? 0 : weight};
  }
  return taps;
}

// Red and blue share one multiplication because 16 bits part them, room for 255 * 256. The weights
// add up to 256, so nothing overflows 32 bits, and a weight of 256 gives exactly `b`.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, int weight) {
  if (weight == 0) return a;
  const std::uint32_t w = static_cast<std::uint32_t>(weight), v = 256 - w;
  const std::uint32_t red_blue = (((a & 0xff00ffu) * v + (b & 0xff00ffu) * w) >> 8) & 0xff00ffu;
  const std::uint32_t green = (((a & 0x00ff00u) * v + (b & 0x00ff00u) * w) >> 8) & 0x00ff00u;
  return red_blue | green;
}

}  // namespace

void DrawSharpRows(const Picture& source, Rect target, std::uint32_t* pixels, int width, int stride, int top,
                   int bottom) {
  const auto row_start = [&](int y) { return pixels + static_cast<std::ptrdiff_t>(y) * stride; };
  const bool empty = source.width == 0 || source.height == 0 || target.width <= 0 || target.height <= 0;
  // The rows black first (as an empty picture draws them), the target's part
  // drawn over below.
  DrawNearestRows(Picture{}, target, pixels, width, stride, top, bottom);
  if (empty) return;
  const std::vector<Taps> columns = SharpTaps(source.width, target.width);
  const std::vector<Taps> rows = SharpTaps(source.height, target.height);
  std::vector<std::uint32_t> upper(target.width), lower(target.width);
  const auto sample_row = [&](int dot_row, std::vector<std::uint32_t>& out) {
    const std::uint32_t* in = &source.pixels[static_cast<std::size_t>(dot_row) * source.width];
    for (int x = 0; x < target.width; ++x)
      out[x] = Blend(in[columns[x].first], in[columns[x].second], columns[x].weight);
  };
  const int first = std::max(top, target.y) - target.y;
  const int end = std::min(bottom, target.y + target.height) - target.y;
  for (int y = first; y < end; ++y) {
    std::uint32_t* out = row_start(target.y + y) + target.x;
    const Taps& row = rows[y];
    // A row blending as the one above it is a copy of it.
    if (y > first && row.first == rows[y - 1].first && row.second == rows[y - 1].second &&
        row.weight == rows[y - 1].weight) {
      std::copy_n(out - stride, target.width, out);
      continue;
    }
    sample_row(row.first, upper);
    // A row inside a single dot needs no second sample; its `first` and `second` are the same.
    if (row.weight == 0) {
      std::copy(upper.begin(), upper.end(), out);
      continue;
    }
    sample_row(row.second, lower);
    for (int x = 0; x < target.width; ++x) out[x] = Blend(upper[x], lower[x], row.weight);
  }
}

}  // namespace platform
