#include "platform/recorder/yuv_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

const std::uint32_t* Row(const Picture& picture, int y) {
  return &picture.pixels[static_cast<std::size_t>(y) * picture.width];
}

// Row `y` of pictures `a` and `b` (of one width) shows the same dots.
bool SameRow(const Picture& a, const Picture& b, int y_a, int y_b) {
  return std::memcmp(Row(a, y_a), Row(b, y_b), a.width * sizeof(std::uint32_t)) == 0;
}

std::uint8_t Rounded(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Calls `run(first, end, colour)` for each run of dots of one colour in a
// row of `width` dots.
template <typename Run>
void ForEachRun(const std::uint32_t* row, int width, Run run) {
  for (int x = 0; x < width;) {
    const std::uint32_t colour = row[x];
    int end = x + 1;
    while (end < width && row[end] == colour) ++end;
    run(x, end, colour);
    x = end;
  }
}

}  // namespace

YuvMatrix MatrixForSize(int width, int height) {
  return width >= 1280 || height >= 720 ? YuvMatrix::kBt709 : YuvMatrix::kBt601;
}

YuvConverter::Yuv YuvConverter::Of(std::uint32_t colour) const {
  const double kr = matrix_ == YuvMatrix::kBt709 ? 0.2126 : 0.299;
  const double kb = matrix_ == YuvMatrix::kBt709 ? 0.0722 : 0.114;
  const double r = (colour >> 16) & 0xff;
  const double g = (colour >> 8) & 0xff;
  const double b = colour & 0xff;
  const double luma = kr * r + (1 - kr - kb) * g + kb * b;  // 0 to 255
  // The video range: luma from 16 to 235, chroma 128 plus or minus 112.
  return {Rounded(16 + luma * 219 / 255), Rounded(128 + (b - luma) / (2 * (1 - kb)) * 224 / 255),
          Rounded(128 + (r - luma) / (2 * (1 - kr)) * 224 / 255)};
}

const YuvConverter::Yuv& YuvConverter::Cached(std::uint32_t colour) {
  const std::size_t home = (colour * 2654435761u) >> (32 - kSlotBits);
  std::size_t at = home;
  while (slots_[at].colour != colour) {
    if (slots_[at].colour == ~0u) {
      // Half full, the table starts again: the colours on the screen now
      // soon fill it anew, and lookups stay short.
      if (used_ >= kSlots / 2) {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        used_ = 0;
        at = home;
      }
      slots_[at] = {colour, Of(colour)};
      ++used_;
      break;
    }
    at = (at + 1) & (kSlots - 1);
  }
  return slots_[at].yuv;
}

// Where each frame row and column takes its dot from, as DrawNearest maps
// them.
void YuvConverter::Lay(const Layout& layout) {
  layout_ = layout;
  const Rect& target = layout.target;
  const int source_width = layout.source_width;
  const int chroma_width = layout.width / 2;
  const bool empty =
      source_width == 0 || layout.source_height == 0 || target.width <= 0 || target.height <= 0;
  row_source_.assign(layout.height, -1);
  run_starts_.assign(source_width + 1, std::max(target.width, 0));
  chroma_dots_.assign(2 * chroma_width, source_width);
  dot_u_.resize(source_width + 1);
  dot_v_.resize(source_width + 1);
  const Yuv black = Cached(0);
  dot_u_[source_width] = black.u;
  dot_v_[source_width] = black.v;
  chroma_sums_.resize(static_cast<std::size_t>(layout.source_height + 1) * 2 * chroma_width);
  std::fill_n(chroma_sums_.end() - 2 * chroma_width, chroma_width, 2 * black.u);
  std::fill_n(chroma_sums_.end() - chroma_width, chroma_width, 2 * black.v);
  sums_current_.assign(layout.source_height, false);
  if (empty) return;
  for (int y = std::max(target.y, 0); y < std::min(target.y + target.height, layout.height); ++y) {
    row_source_[y] = static_cast<int>(std::int64_t{y - target.y} * layout.source_height / target.height);
  }
  const auto column = [&](int x) { return static_cast<int>(std::int64_t{x} * source_width / target.width); };
  // A source column no target column falls on starts where the next does.
  for (int x = target.width - 1; x >= 0; --x) run_starts_[column(x)] = x;
  for (int s = source_width - 1; s >= 0; --s) run_starts_[s] = std::min(run_starts_[s], run_starts_[s + 1]);
  for (int x = std::max(target.x, 0); x < std::min(target.x + target.width, 2 * chroma_width); ++x) {
    chroma_dots_[x] = column(x - target.x);
  }
}

// Which source rows show what a row above them shows, which show what they
// showed in the call before (their chroma sums stay), and which show what
// `held` does.
void YuvConverter::CompareRows(const Picture& source, bool against_last, const Picture* held) {
  row_key_.resize(source.height);
  row_kept_.assign(source.height, false);
  row_held_.assign(source.height, false);
  for (int y = 0; y < source.height; ++y) {
    row_key_[y] = y > 0 && SameRow(source, source, y, y - 1) ? row_key_[y - 1] : y;
    if (against_last) row_kept_[y] = SameRow(source, last_source_, y, y);
    if (held != nullptr) row_held_[y] = SameRow(source, *held, y, y);
    sums_current_[y] = sums_current_[y] && row_kept_[y];
  }
}

// The luma of a frame row showing source row `key` (-1: black); the row's
// chroma sums are worked out on the way, when they are not current.
void YuvConverter::LumaRow(const Picture& source, int key, std::uint8_t* luma) {
  const std::uint8_t black = Cached(0).y;
  const int width = layout_.width;
  if (key < 0) {
    std::memset(luma, black, width);
    return;
  }
  const Rect& target = layout_.target;
  std::memset(luma, black, target.x);
  std::memset(luma + target.x + target.width, black, width - target.x - target.width);
  std::uint8_t* out = luma + target.x;
  const bool sum = !sums_current_[key];
  ForEachRun(Row(source, key), source.width, [&](int first, int end, std::uint32_t colour) {
    const Yuv yuv = Cached(colour);
    const int from = run_starts_[first];
    const int to = run_starts_[end];
    if (to > from) std::memset(out + from, yuv.y, to - from);
    if (sum) DotChroma(first, end, yuv);
  });
  if (sum) SumChroma(key);
}

// The U and V of dots `first` to `end` of the row being summed.
void YuvConverter::DotChroma(int first, int end, const Yuv& yuv) {
  std::memset(&dot_u_[first], yuv.u, end - first);
  std::memset(&dot_v_[first], yuv.v, end - first);
}

// Source row `key`'s chroma sums from the U and V of its dots.
void YuvConverter::SumChroma(int key) {
  const int chroma_width = layout_.width / 2;
  std::uint16_t* sums = &chroma_sums_[static_cast<std::size_t>(key) * 2 * chroma_width];
  const int* dots = chroma_dots_.data();
  for (int cx = 0; cx < chroma_width; ++cx) {
    const int left = dots[2 * cx];
    const int right = dots[2 * cx + 1];
    sums[cx] = static_cast<std::uint16_t>(dot_u_[left] + dot_u_[right]);
    sums[chroma_width + cx] = static_cast<std::uint16_t>(dot_v_[left] + dot_v_[right]);
  }
  sums_current_[key] = true;
}

// Source row `key`'s chroma sums (black's for -1), worked out once while its
// dots stay.
const std::uint16_t* YuvConverter::ChromaSums(const Picture& source, int key) {
  const int chroma_width = layout_.width / 2;
  const int row = key < 0 ? source.height : key;
  if (key >= 0 && !sums_current_[key]) {
    ForEachRun(Row(source, key), source.width,
               [&](int first, int end, std::uint32_t colour) { DotChroma(first, end, Cached(colour)); });
    SumChroma(key);
  }
  return &chroma_sums_[static_cast<std::size_t>(row) * 2 * chroma_width];
}

// The chroma row under frame rows showing source rows `upper_key` and
// `lower_key`: each sample the mean of its four dots, rounded to the
// nearest.
void YuvConverter::ChromaRow(const Picture& source, int upper_key, int lower_key, std::uint8_t* u,
                             std::uint8_t* v) {
  const int chroma_width = layout_.width / 2;
  const std::uint16_t* upper = ChromaSums(source, upper_key);
  const std::uint16_t* lower = ChromaSums(source, lower_key);
  for (int cx = 0; cx < chroma_width; ++cx)
    u[cx] = static_cast<std::uint8_t>((upper[cx] + lower[cx] + 2) >> 2);
  upper += chroma_width;
  lower += chroma_width;
  for (int cx = 0; cx < chroma_width; ++cx)
    v[cx] = static_cast<std::uint8_t>((upper[cx] + lower[cx] + 2) >> 2);
}

void YuvConverter::Convert(const Picture& picture, const YuvPlanes& planes) {
  ConvertFitted(picture, {0, 0, picture.width, picture.height}, picture.width, picture.height, planes);
}

// Two rows at a time, with the chroma row they share; rows (and pairs) that
// `held` shows alike are left, and those like the ones above are copied.
void YuvConverter::ConvertFitted(const Picture& source, Rect target, int width, int height,
                                 const YuvPlanes& planes, const Picture* held) {
  const Layout layout{target, width, height, source.width, source.height};
  const bool against_last = layout == layout_;
  if (!against_last) Lay(layout);
  if (held != nullptr && (held->width != source.width || held->height != source.height)) held = nullptr;
  CompareRows(source, against_last, held);
  const auto key = [&](int y) { return row_source_[y] < 0 ? -1 : row_key_[row_source_[y]]; };
  const auto left = [&](int y) {
    return held != nullptr && (row_source_[y] < 0 || row_held_[row_source_[y]]);
  };
  for (int cy = 0; cy < height / 2; ++cy) {
    const int top = 2 * cy;
    if (left(top) && left(top + 1)) continue;
    std::uint8_t* upper_luma = planes.y + static_cast<std::ptrdiff_t>(top) * planes.y_stride;
    std::uint8_t* lower_luma = upper_luma + planes.y_stride;
    std::uint8_t* u = planes.u + static_cast<std::ptrdiff_t>(cy) * planes.chroma_stride;
    std::uint8_t* v = planes.v + static_cast<std::ptrdiff_t>(cy) * planes.chroma_stride;
    const int upper_key = key(top);
    const int lower_key = key(top + 1);
    if (cy > 0 && upper_key == key(top - 2) && lower_key == key(top - 1)) {
      std::memcpy(upper_luma, upper_luma - 2 * planes.y_stride, width);
      std::memcpy(lower_luma, lower_luma - 2 * planes.y_stride, width);
      std::memcpy(u, u - planes.chroma_stride, width / 2);
      std::memcpy(v, v - planes.chroma_stride, width / 2);
      continue;
    }
    if (cy > 0 && upper_key == key(top - 1)) {
      std::memcpy(upper_luma, upper_luma - planes.y_stride, width);
    } else {
      LumaRow(source, upper_key, upper_luma);
    }
    if (lower_key == upper_key) {
      std::memcpy(lower_luma, upper_luma, width);
    } else {
      LumaRow(source, lower_key, lower_luma);
    }
    ChromaRow(source, upper_key, lower_key, u, v);
  }
  // The source as the next call compares with it: of the same layout, only
  // the rows that changed are copied.
  if (!against_last) {
    last_source_ = source;
    return;
  }
  for (int y = 0; y < source.height; ++y) {
    if (row_kept_[y]) continue;
    std::memcpy(&last_source_.pixels[static_cast<std::size_t>(y) * source.width], Row(source, y),
                source.width * sizeof(std::uint32_t));
  }
}

}  // namespace platform
