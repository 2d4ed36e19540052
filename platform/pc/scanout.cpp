#include "platform/pc/scanout.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/pc/bios_video.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/host.h"
#include "platform/pc/text_render.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/vga_timing.h"

namespace platform {
namespace {

using namespace vga_timing;

// The cursor blinks with a period of 16 frames, on for the first 8.
constexpr std::int64_t kCursorBlinkFrames = 16;

std::int64_t frame = 0;
int next_row = 0;
Picture graphics_picture;
Picture text_picture;

// What the text picture was drawn from: a screen that has not changed (most
// frames) is not drawn again.
struct TextSource {
  TextScreen screen;
  std::array<DacColour, 64> colours;  // the DAC entries text colours use
  bool cursor_visible;
  bool operator==(const TextSource& other) const {
    return screen.characters == other.screen.characters && screen.attributes == other.screen.attributes &&
           screen.cursor_row == other.screen.cursor_row &&
           screen.cursor_column == other.screen.cursor_column && colours == other.colours &&
           cursor_visible == other.cursor_visible;
  }
};
std::optional<TextSource> drawn_text;

void ComposeGraphicsRow(int row) {
  std::uint32_t* out = &graphics_picture.pixels[row * kGraphicsWidth];
  const std::uint8_t* in = &display_memory[row * kGraphicsWidth];
  for (int x = 0; x < kGraphicsWidth; ++x) out[x] = ToRgb(dac.entries[in[x]]);
}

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
  TextSource source{text_screen, {}, frame % kCursorBlinkFrames < kCursorBlinkFrames / 2};
  std::copy_n(dac.entries.begin(), source.colours.size(), source.colours.begin());
  if (drawn_text != source) {
    RenderTextScreen(text_picture, source.cursor_visible);
    drawn_text = source;
  }
  return text_picture;
}

}  // namespace

void ResetScanout() {
  frame = 0;
  next_row = 0;
  graphics_picture.Resize(kGraphicsWidth, kGraphicsHeight);
  drawn_text.reset();
}

void ScanoutCatchUp(Nanoseconds now) {
  const bool composing = Composing();
  for (;;) {
    if (composing && video_mode == VideoMode::kGraphics) {
      while (next_row < kGraphicsHeight && RowStart(next_row) <= now) ComposeGraphicsRow(next_row++);
    }
    const Nanoseconds end = VisibleEnd();
    if (now < end) return;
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
