// The recording's pictures as H.264 takes them: luma and chroma (4:2:0, the
// video range). A picture shows few colours, in runs of dots and rows that
// repeat (the VGA's 320x200 scaled up), and most of its rows are as they were
// a few frames before: each colour's Y, U and V are worked out once, each
// run of dots is one fill, a row like the one above is copied, and planes
// converted before are given only the rows whose dots changed since.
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
  // `source` into over `target`, without drawing it: the same planes from
  // far less memory. `held`, when given, is the picture `planes` already
  // hold, converted by this converter with the same target and size: the
  // rows of the frame whose dots are the same in both are left as they are
  // (a held picture of another size than `source` holds none).
  void ConvertFitted(const Picture& source, Rect target, int width, int height, const YuvPlanes& planes,
                     const Picture* held = nullptr);

  struct Yuv {
    std::uint8_t y, u, v;
  };
  // One colour, 0xRRGGBB.
  Yuv Of(std::uint32_t colour) const;

 private:
  struct Layout {
    Rect target;
    int width = 0;
    int height = 0;
    int source_width = -1;
    int source_height = -1;
    bool operator==(const Layout&) const = default;
  };
  void Lay(const Layout& layout);
  void CompareRows(const Picture& source, bool against_last, const Picture* held);
  const Yuv& Cached(std::uint32_t colour);
  void LumaRow(const Picture& source, int key, std::uint8_t* luma);
  void DotChroma(int first, int end, const Yuv& yuv);
  void SumChroma(int key);
  const std::uint16_t* ChromaSums(const Picture& source, int key);
  void ChromaRow(const Picture& source, int upper_key, int lower_key, std::uint8_t* u, std::uint8_t* v);

  YuvMatrix matrix_;
  // Colours met lately, in open addressing; emptied when half full (a show
  // whose palette fades meets ever new colours).
  struct Slot {
    std::uint32_t colour = ~0u;
    Yuv yuv{};
  };
  std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
  std::size_t used_ = 0;
  static constexpr int kSlotBits = 12;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;

  // Worked out once for each layout:
  Layout layout_;
  std::vector<int> row_source_;   // each frame row's source row, -1 for black
  std::vector<int> run_starts_;   // the first target column of each source column, and the target's width
  std::vector<int> chroma_dots_;  // the source column of each frame column, the source's width for black
  // Each source row's (and, last, black's) sums of the U, then the V, of the
  // two dots under each chroma column, and whether they are its dots' now.
  std::vector<std::uint16_t> chroma_sums_;
  std::vector<bool> sums_current_;
  std::vector<std::uint8_t> dot_u_, dot_v_;  // of the row summed, black past its end
  // Of each call:
  std::vector<int> row_key_;    // the first source row alike to each source row
  std::vector<bool> row_kept_;  // each source row as it was in the call before
  std::vector<bool> row_held_;  // each source row as the planes hold it
  Picture last_source_;         // the source of the call before
};

}  // namespace platform
