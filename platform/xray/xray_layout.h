// Where the x-ray view's panels go on an output of a given size: the picture
// the beam drew with the DAC-write strip beside it, and the panels (palette,
// display memory, offscreen buffer, facts) beside them when there is room,
// else folded under them.
#pragma once

#include "platform/host_support/picture_fit.h"

namespace platform {

struct XrayLayout {
  bool folded = false;  // the panels are under the picture
  int glyph_scale = 1;  // the 8x16 glyphs are drawn this many pixels a dot
  Rect header;          // frame, time, chapter, mode
  Rect picture;         // what the beam showed, 4:3
  // The DAC writes against the beam's lines: `blank` for the lines of the
  // blank before the frame, just above `strip`, which has the picture's
  // rows.
  Rect blank;
  Rect strip;
  Rect palette;  // 16x16 swatches, a label line above
  Rect display_memory;
  Rect offscreen_buffer;
  Rect facts;  // heap, keyboard, ports: lines of text
};

// The lines the facts panel has room for at most.
inline constexpr int kXrayFactLines = 9;

XrayLayout LayOutXray(int width, int height);

}  // namespace platform
