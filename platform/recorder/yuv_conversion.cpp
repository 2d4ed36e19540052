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

void YuvConverter::Convert(const Picture& picture, const YuvPlanes& planes) {
  const int width = picture.width;
  for (int y = 0; y < picture.height; ++y) {
    std::uint8_t* luma = planes.y + static_cast<std::ptrdiff_t>(y) * planes.y_stride;
    if (y > 0 && SameRows(picture, y, y - 1)) {
      std::memcpy(luma, luma - planes.y_stride, width);
      continue;
    }
    const std::uint32_t* in = Row(picture, y);
    for (int x = 0; x < width;) {
      const std::uint32_t colour = in[x];
      int end = x + 1;
      while (end < width && in[end] == colour) ++end;
      std::memset(luma + x, Cached(colour).y, end - x);
      x = end;
    }
  }
  for (int cy = 0; cy < picture.height / 2; ++cy) {
    std::uint8_t* u = planes.u + static_cast<std::ptrdiff_t>(cy) * planes.chroma_stride;
    std::uint8_t* v = planes.v + static_cast<std::ptrdiff_t>(cy) * planes.chroma_stride;
    const int top = 2 * cy;
    // Two rows like the two before give the chroma row before.
    if (cy > 0 && SameRows(picture, top, top - 2) && SameRows(picture, top + 1, top - 1)) {
      std::memcpy(u, u - planes.chroma_stride, width / 2);
      std::memcpy(v, v - planes.chroma_stride, width / 2);
      continue;
    }
    const std::uint32_t* upper = Row(picture, top);
    const std::uint32_t* lower = Row(picture, top + 1);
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
}

}  // namespace platform
