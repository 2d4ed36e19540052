/*
 * Follows the beam through virtual time and builds the picture a monitor would show. Catching up
 * composes the graphics rows whose start has passed, and at the end of the visible lines finishes
 * the picture and lets the fiber yield to the runner before moving to the next frame. The beam's
 * position belongs to the machine, while pictures and converted colours sit in a cache beside it,
 * where unchanged rows and text screens are reused. Each catch-up is followed by a new deadline
 * for the clock.
 */
#include "platform/pc/scanout.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "platform/pc/bios_video.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/host.h"
#include "platform/pc/host_heap_watch.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/show_fiber.h"
#include "platform/pc/text_render.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/vga_timing.h"

namespace platform {
namespace {

using namespace vga_timing;

ScanoutCache& Cache() { return running_pc->side.scanout; }

const std::array<std::uint32_t, 256>& RgbPalette() {
  ScanoutCache& scanout = Cache();
  const Dac& dac = platform::dac();
  static_assert(sizeof(Palette) == 768, "entries compared as bytes");
  // Number 0 means nothing is converted yet. Each conversion raises the number, so a row can tell
  // stale colours by one comparison instead of 768 bytes.
  if (scanout.rgb_palette_number == 0 ||
      std::memcmp(&scanout.rgb_palette_source, &dac.entries, sizeof(Palette)) != 0) {
    for (int i = 0; i < 256; ++i) scanout.rgb_palette[i] = ToRgb(dac.entries[i]);
    scanout.rgb_palette_source = dac.entries;
    ++scanout.rgb_palette_number;
  }
  return scanout.rgb_palette;
}

void ComposeGraphicsRow(int row) {
  ScanoutCache& scanout = Cache();
  // Must come before the row's number is checked, since it may raise the palette number.
  const std::array<std::uint32_t, 256>& rgb = RgbPalette();
  const std::uint8_t* in = &display_memory()[row * kGraphicsWidth];
  std::uint8_t* composed_from = &scanout.composed_bytes[row * kGraphicsWidth];
  if (scanout.composed_palette_number[row] == scanout.rgb_palette_number &&
      std::memcmp(composed_from, in, kGraphicsWidth) == 0) {
    return;  // the row already shows these bytes in these colours
  }
  std::memcpy(composed_from, in, kGraphicsWidth);
  scanout.composed_palette_number[row] = scanout.rgb_palette_number;
  // A run that never shows a picture (headless) spares its 256 kB.
  if (scanout.graphics_picture.pixels.empty()) {
    const HostSideBlocks scanouts_picture;  // kept by the scanout, beside the machine
    scanout.graphics_picture.Resize(kGraphicsWidth, kGraphicsHeight);
  }
  std::uint32_t* out = &scanout.graphics_picture.pixels[row * kGraphicsWidth];
  for (int x = 0; x < kGraphicsWidth; ++x) out[x] = rgb[in[x]];
}

// Each picture row covers two scan lines: row 10 starts 20 lines into its frame.
Nanoseconds RowStart(std::int64_t frame, int row) { return LineStart(frame * kLinesPerFrame + 2 * row); }

Nanoseconds VisibleEnd(std::int64_t frame) { return LineStart(frame * kLinesPerFrame + kVisibleLines); }

const Picture& FinishPicture(Scanout& beam) {
  ScanoutCache& cache = Cache();
  if (video_mode() == VideoMode::kGraphics) {
    while (beam.next_row < kGraphicsHeight) ComposeGraphicsRow(beam.next_row++);
    return cache.graphics_picture;
  }
  TextSource source{text_screen(), {}, CursorVisibleInFrame(beam.frame)};
  std::copy_n(dac().entries.begin(), source.colours.size(), source.colours.begin());
  // Text is redrawn only when the cells, the colours in use or the cursor's visibility differ from
  // those last drawn.
  if (cache.drawn_text != source) {
    if (cache.text_picture.pixels.empty()) {
      const HostSideBlocks scanouts_picture;  // kept by the scanout, beside the machine
      cache.text_picture.Resize(kTextWidth, kTextHeight);
    }
    RenderTextScreen(cache.text_picture, source.cursor_visible);
    cache.drawn_text = source;
  }
  return cache.text_picture;
}

}  // namespace

// With the number back at 0, the next conversion makes it 1 while the rows hold 0, so each row is
// composed again even if its bytes are the same.
void ScanoutCache::Forget() {
  drawn_text.reset();
  rgb_palette_number = 0;
  composed_palette_number.fill(0);
}

// One call may cross several frame ends. A row takes memory and palette as they stand when it is
// composed, so later writes show in it a frame later at the earliest.
void ScanoutCatchUp(Nanoseconds now) {
  Scanout& beam = machine().scanout;
  for (;;) {
    const bool composing = Cache().wants_pictures;  // the runner asks anew for each frame
    if (composing && video_mode() == VideoMode::kGraphics) {
      while (beam.next_row < kGraphicsHeight && RowStart(beam.frame, beam.next_row) <= now) {
        ComposeGraphicsRow(beam.next_row++);
      }
    }
    const Nanoseconds end = VisibleEnd(beam.frame);
    if (now < end) return;
    if (ShowFiber* fiber = running_pc->side.fiber) {
      if (beam.frame >= running_pc->side.yields_from_frame) {
        ScanoutCache& cache = Cache();
        cache.frame_end = end;
        // Points into the cache rather than at a copy; null tells the runner that no picture was
        // composed for this frame.
        cache.finished_picture = composing ? &FinishPicture(beam) : nullptr;
        // The beam still stands on the finished frame here; it advances once the show is resumed.
        fiber->Yield();  // the runner hands the frame to the host, and its input to the machine
      } else {
        fiber->PassFrameEnd();
      }
    }
    ++beam.frame;
    beam.next_row = 0;
  }
}

Nanoseconds ScanoutNextDeadline() {
  const Scanout& beam = machine().scanout;
  // Rows matter only when graphics are being composed; otherwise the clock need stop just once a
  // frame.
  if (Cache().wants_pictures && video_mode() == VideoMode::kGraphics && beam.next_row < kGraphicsHeight) {
    return RowStart(beam.frame, beam.next_row);
  }
  return VisibleEnd(beam.frame);
}

void ServeDeadline() {
  ScanoutCatchUp(virtual_clock().now);
  // Set after catching up, because it depends on the beam position that catching up moves.
  virtual_clock().deadline = ScanoutNextDeadline();
}

Screen ScreenShowing(const Picture& picture) {
  if (video_mode() == VideoMode::kGraphics) return Screen{picture};
  return Screen{picture, &text_screen(), CurrentTextColours()};
}

// Draws the whole screen from the present state, bypassing beam and cache, so rows already passed
// show current memory and colours too. In text mode the cursor is asked for whatever its blink
// phase.
Picture ComposeScreen() {
  Picture picture;
  if (video_mode() == VideoMode::kGraphics) {
    picture.Resize(kGraphicsWidth, kGraphicsHeight);
    const Dac& dac = platform::dac();
    const DisplayMemory& memory = display_memory();
    for (int i = 0; i < kGraphicsWidth * kGraphicsHeight; ++i) {
      picture.pixels[i] = ToRgb(dac.entries[memory[i]]);
    }
  } else {
    RenderTextScreen(picture, true);
  }
  return picture;
}

}  // namespace platform
