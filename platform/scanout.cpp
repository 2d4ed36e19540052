/*
 * Turns display memory into frames as time advances. Graphics rows are composed one at a time as
 * their start times are reached, so a palette or memory change between two catch-ups shows only in
 * rows not yet composed; text is drawn whole at the frame's end. ResetScanout sizes the graphics
 * picture, so it comes before the first catch-up.
 */
#include "platform/scanout.h"

#include "platform/bios_video.h"
#include "platform/dac.h"
#include "platform/display_memory.h"
#include "platform/host.h"
#include "platform/text_render.h"
#include "platform/vga_timing.h"

namespace platform {
namespace {

using namespace vga_timing;

// The cursor blinks with a period of 16 frames, on for the first 8.
constexpr std::int64_t kCursorBlinkFrames = 16;

std::int64_t frame = 0;
int next_row = 0;
Picture graphics_picture;
Picture text_picture;

void ComposeGraphicsRow(int row) {
  std::uint32_t* out = &graphics_picture.pixels[row * kGraphicsWidth];
  const std::uint8_t* in = &display_memory[row * kGraphicsWidth];
  for (int x = 0; x < kGraphicsWidth; ++x) out[x] = ToRgb(dac.entries[in[x]]);
}

// Each picture row spans two scan lines: row 100 starts 200 lines into its frame.
Nanoseconds RowStart(int row) { return LineStart(frame * kLinesPerFrame + 2 * row); }

Nanoseconds VisibleEnd() { return LineStart(frame * kLinesPerFrame + kVisibleLines); }

bool Composing() {
  const Host* host = CurrentHost();
  return host != nullptr && host->WantsPictures();
}

const Picture& FinishPicture() {
  if (video_mode == VideoMode::kGraphics) {
    while (next_row < kGraphicsHeight) ComposeGraphicsRow(next_row++);
    return graphics_picture;
  }
  // Frames 0 to 7 show the cursor, 8 to 15 hide it, and 16 shows it again.
  RenderTextScreen(text_picture, frame % kCursorBlinkFrames < kCursorBlinkFrames / 2);
  return text_picture;
}

}  // namespace

void ResetScanout() {
  frame = 0;
  next_row = 0;
  graphics_picture.Resize(kGraphicsWidth, kGraphicsHeight);
}

void ScanoutCatchUp(Nanoseconds now) {
  const bool composing = Composing();
  for (;;) {
    if (composing && video_mode == VideoMode::kGraphics) {
      while (next_row < kGraphicsHeight && RowStart(next_row) <= now) ComposeGraphicsRow(next_row++);
    }
    const Nanoseconds end = VisibleEnd();
    if (now < end) return;
    // A late call passes through here once for each frame ended by `now`, in order; OnFrameEnd
    // comes even when the host wants no pictures.
    if (Host* host = CurrentHost()) {
      if (composing) host->OnFrame(FinishPicture(), frame, end);
      host->OnFrameEnd(end);
    }
    ++frame;
    next_row = 0;
  }
}

Nanoseconds ScanoutNextDeadline() {
  if (Composing() && video_mode == VideoMode::kGraphics && next_row < kGraphicsHeight) {
    return RowStart(next_row);
  }
  return VisibleEnd();
}

// Reads memory as it stands, leaving the rows and counters of the running frame untouched.
Picture ComposeScreen() {
  Picture picture;
  if (video_mode == VideoMode::kGraphics) {
    picture.Resize(kGraphicsWidth, kGraphicsHeight);
    for (int i = 0; i < kGraphicsWidth * kGraphicsHeight; ++i) {
      picture.pixels[i] = ToRgb(dac.entries[display_memory[i]]);
    }
  } else {
    RenderTextScreen(picture, true);
  }
  return picture;
}

}  // namespace platform
