// GIF frames as the pictures they show: each frame holds only the rectangle
// that changed since the frame before, its colours (one entry a colour,
// however many display-memory values show it) in a table of its own or in
// the file's, whichever is smaller, and the dots in it that did not change
// transparent when that makes the frame smaller. Every frame decodes to the
// exact picture as long as the changed rectangle shows at most 256 colours.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/picture.h"

namespace platform {

// The file's colour table holds this many colours; its last entry is
// transparency.
inline constexpr int kGifFileColours = 255;

// The file's start: the signature, the screen's size, the file's colour
// table if it has one (kGifFileColours entries and transparency, to be
// written at `table_offset` when known: all black until then) and the loop
// that plays the animation forever.
std::vector<std::uint8_t> GifFileStart(int width, int height, bool file_table);
inline constexpr long kGifFileTableOffset = 13;

// The byte that ends a GIF file.
inline constexpr std::uint8_t kGifFileEnd = 0x3B;

// Where a frame's image lies on the screen.
struct GifRectangle {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// What a frame shows where it changed, found before it is coded.
struct GifFrameScan {
  GifRectangle changed;  // empty when the frame is the one before again
  // The colours in it, in the order they first appear; more than 256 only
  // when the frame has more than its table can hold.
  std::vector<std::uint32_t> colours;
};

// `frame` against `before` (null: the first frame, taken whole); both are
// the screen's size.
GifFrameScan ScanGifFrame(const Picture* before, const Picture& frame);

// Appends the frame `frame`, shown for `delay_centiseconds` and drawn over
// `before`, as `scan` found it. `file_indices`, when given, holds the index
// in the file's table of each of the scan's colours: the frame may then use
// that table. Returns where its image lies: a frame like the one before is
// one transparent dot.
GifRectangle AppendGifFrame(const Picture* before, const Picture& frame, const GifFrameScan& scan,
                            const std::vector<std::uint8_t>* file_indices, int delay_centiseconds,
                            std::vector<std::uint8_t>* out);

}  // namespace platform
