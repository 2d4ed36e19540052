#include "platform/recorder/yuv_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

const std::uint32_t* Row(const Picture& picture, int y) {
  return &picture.pixels[static_cast<std::size_t>(y) * picture.width];
}

bool SameRows(const Picture& picture, int a, int b) {
  return std::memcmp(Row(picture, a), Row(picture, b), picture.width * sizeof(std::uint32_t)) == 0;
}

std::uint8_t Rounded(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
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
  std::size_t at = (colour * 2654435761u) >> (32 - kSlotBits);
  while (slots_[at].colour != colour) {
    if (slots_[at].colour == ~0u) {
      // A table half full holds more colours than a show uses; past that,
      // colours are worked out each time.
      if (used_ >= kSlots / 2) {
        uncached_ = Of(colour);
        return uncached_;
      }
      slots_[at] = {colour, Of(colour)};
      ++used_;
      break;
    }
    at = (at + 1) & (kSlots - 1);
  }
  return slots_[at].yuv;
}

void YuvConverter::LumaRow(const std::uint32_t* in, int width, std::uint8_t* luma) {
  for (int x = 0; x < width;) {
    const std::uint32_t colour = in[x];
    int end = x + 1;
    while (end < width && in[end] == colour) ++end;
    std::memset(luma + x, Cached(colour).y, end - x);
    x = end;
  }
}

void YuvConverter::ChromaRow(const std::uint32_t* upper, const std::uint32_t* lower, int width,
                             std::uint8_t* u, std::uint8_t* v) {
  for (int cx = 0; cx < width / 2; ++cx) {
    const std::uint32_t* a = upper + 2 * cx;
    const std::uint32_t* b = lower + 2 * cx;
    if (a[0] == a[1] && a[0] == b[0] && a[0] == b[1]) {
      const Yuv& one = Cached(a[0]);
      u[cx] = one.u;
      v[cx] = one.v;
      continue;
    }
    int u_sum = 2;  // rounds the mean to the nearest
    int v_sum = 2;
    for (const std::uint32_t colour : {a[0], a[1], b[0], b[1]}) {
      const Yuv& each = Cached(colour);
      u_sum += each.u;
      v_sum += each.v;
    }
    u[cx] = static_cast<std::uint8_t>(u_sum / 4);
    v[cx] = static_cast<std::uint8_t>(v_sum / 4);
  }
}

// Two rows at a time, the chroma row they share with them; rows (and pairs)
// like the ones before are copied. `rows` gives each row's pixels (valid
// until two other rows are asked for) and says which rows are alike.
template <typename Rows>
void YuvConverter::ConvertRows(Rows& rows, int width, int height, const YuvPlanes& planes) {
  for (int cy = 0; cy < height / 2; ++cy) {
    const int top = 2 * cy;
    std::uint8_t* upper_luma = planes.y + static_cast<std::ptrdiff_t>(top) * planes.y_stride;
    std::uint8_t* lower_luma = upper_luma + planes.y_stride;
    std::uint8_t* u = planes.u + static_cast<std::ptrdiff_t>(cy) * planes.chroma_stride;
    std::uint8_t* v = planes.v + static_cast<std::ptrdiff_t>(cy) * planes.chroma_stride;
    if (cy > 0 && rows.Same(top, top - 2) && rows.Same(top + 1, top - 1)) {
      std::memcpy(upper_luma, upper_luma - 2 * planes.y_stride, width);
      std::memcpy(lower_luma, lower_luma - 2 * planes.y_stride, width);
      std::memcpy(u, u - planes.chroma_stride, width / 2);
      std::memcpy(v, v - planes.chroma_stride, width / 2);
      continue;
    }
    const std::uint32_t* upper = rows.Row(top);
    if (cy > 0 && rows.Same(top, top - 1)) {
      std::memcpy(upper_luma, upper_luma - planes.y_stride, width);
    } else {
      LumaRow(upper, width, upper_luma);
    }
    const std::uint32_t* lower = rows.Row(top + 1);
    if (rows.Same(top + 1, top)) {
      std::memcpy(lower_luma, upper_luma, width);
    } else {
      LumaRow(lower, width, lower_luma);
    }
    ChromaRow(upper, lower, width, u, v);
  }
}

namespace {

// The rows of a whole picture.
class PictureRows {
 public:
  explicit PictureRows(const Picture& picture) : picture_(picture) {}
  const std::uint32_t* Row(int y) const { return platform::Row(picture_, y); }
  bool Same(int a, int b) const { return SameRows(picture_, a, b); }

 private:
  const Picture& picture_;
};

// The rows of the frame DrawNearest draws, each drawn when asked for (its
// dots mapped as DrawNearest maps them). Rows that show the same row of the
// source (or black) are alike.
class FittedRows {
 public:
  FittedRows(const Picture& source, Rect target, int width, std::vector<int>* columns)
      : source_(source), target_(target), width_(width), columns_(*columns) {
    for (Drawn& drawn : drawn_) drawn.pixels.resize(width);
    columns_.resize(target.width);
    for (int x = 0; x < target.width; ++x) {
      columns_[x] = static_cast<int>(std::int64_t{x} * source.width / target.width);
    }
  }

  const std::uint32_t* Row(int y) {
    const int key = Key(y);
    for (Drawn& drawn : drawn_) {
      if (drawn.key == key) {
        drawn.used = ++uses_;
        return drawn.pixels.data();
      }
    }
    Drawn& oldest = drawn_[0].used < drawn_[1].used ? drawn_[0] : drawn_[1];
    std::uint32_t* out = oldest.pixels.data();
    std::fill_n(out, width_, 0u);
    if (key >= 0) {
      const std::uint32_t* in = &source_.pixels[static_cast<std::size_t>(key) * source_.width];
      for (int x = 0; x < target_.width; ++x) out[target_.x + x] = in[columns_[x]];
    }
    oldest.key = key;
    oldest.used = ++uses_;
    return out;
  }

  bool Same(int a, int b) const { return Key(a) == Key(b); }

 private:
  // The source row frame row y shows, -1 for black.
  int Key(int y) const {
    if (y < target_.y || y >= target_.y + target_.height || source_.width == 0 || source_.height == 0)
      return -1;
    return static_cast<int>(std::int64_t{y - target_.y} * source_.height / target_.height);
  }

  struct Drawn {
    int key = -2;  // none yet
    std::uint64_t used = 0;
    std::vector<std::uint32_t> pixels;
  };

  const Picture& source_;
  Rect target_;
  int width_;
  std::vector<int>& columns_;  // the source column of each of the target's
  Drawn drawn_[2];
  std::uint64_t uses_ = 0;
};

}  // namespace

void YuvConverter::Convert(const Picture& picture, const YuvPlanes& planes) {
  PictureRows rows(picture);
  ConvertRows(rows, picture.width, picture.height, planes);
}

void YuvConverter::ConvertFitted(const Picture& source, Rect target, int width, int height,
                                 const YuvPlanes& planes) {
  FittedRows rows(source, target, width, &columns_);
  ConvertRows(rows, width, height, planes);
}

}  // namespace platform
