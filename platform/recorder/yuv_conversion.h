// The recording's pictures as H.264 takes them: luma and chroma (4:2:0, the
// video range). A picture shows few colours, in runs of dots and rows that
// repeat (the VGA's 320x200 scaled up): each colour's Y, U and V are worked
// out once, runs are filled, and a row like the one before is copied.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host_support/picture_fit.h"
#include "platform/pc/picture.h"

namespace platform {

// How colours become luma and chroma: ITU-R BT.601 (the standard
// definition) or BT.709 (high definition).
enum class YuvMatrix { kBt601, kBt709 };

// The matrix players assume for a picture of this size, and the one the
// recording is made and tagged with: BT.709 from 1280 wide or 720 high on.
YuvMatrix MatrixForSize(int width, int height);

struct YuvPlanes {
  std::uint8_t* y;
  int y_stride;
  std::uint8_t* u;
  std::uint8_t* v;
  int chroma_stride;
};

class YuvConverter {
 public:
  explicit YuvConverter(YuvMatrix matrix) : matrix_(matrix) {}

  // `picture` (even width and height) into `planes`: each chroma sample the
  // mean of the four dots it covers.
  void Convert(const Picture& picture, const YuvPlanes& planes);
  // The same for the frame of `width` x `height` that DrawNearest would draw
  // `source` into over `target`, without drawing more than a row or two of
  // it: the same planes from far less memory.
  void ConvertFitted(const Picture& source, Rect target, int width, int height, const YuvPlanes& planes);

  struct Yuv {
    std::uint8_t y, u, v;
  };
  // One colour, 0xRRGGBB.
  Yuv Of(std::uint32_t colour) const;

 private:
  const Yuv& Cached(std::uint32_t colour);
  template <typename Rows>
  void ConvertRows(Rows& rows, int width, int height, const YuvPlanes& planes);
  void LumaRow(const std::uint32_t* in, int width, std::uint8_t* luma);
  void ChromaRow(const std::uint32_t* upper, const std::uint32_t* lower, int width, std::uint8_t* u,
                 std::uint8_t* v);

  YuvMatrix matrix_;
  // Colours met so far, in open addressing.
  struct Slot {
    std::uint32_t colour = ~0u;
    Yuv yuv{};
  };
  std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
  std::size_t used_ = 0;
  static constexpr int kSlotBits = 12;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  Yuv uncached_{};
  std::vector<int> columns_;  // ConvertFitted's, kept for its memory
};

}  // namespace platform
