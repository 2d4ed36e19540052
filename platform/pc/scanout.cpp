#include "platform/pc/scanout.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "platform/pc/bios_video.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/host.h"
#include "platform/pc/machine.h"
#include "platform/pc/runtime.h"
#include "platform/pc/text_render.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/vga_timing.h"

namespace platform {
namespace {

using namespace vga_timing;

// The cursor blinks with a period of 16 frames, on for the first 8.
constexpr std::int64_t kCursorBlinkFrames = 16;

std::int64_t& frame = machine.scanout.frame;
int& next_row = machine.scanout.next_row;
Picture& graphics_picture = machine.scanout.graphics_picture;
Picture& text_picture = machine.scanout.text_picture;
std::optional<TextSource>& drawn_text = machine.scanout.drawn_text;

const std::array<std::uint32_t, 256>& RgbPalette() {
  Scanout& scanout = machine.scanout;
  static_assert(sizeof(Palette) == 768, "entries compared as bytes");
  if (scanout.rgb_palette_number == 0 ||
      std::memcmp(&scanout.rgb_palette_source, &dac.entries, sizeof(Palette)) != 0) {
    for (int i = 0; i < 256; ++i) scanout.rgb_palette[i] = ToRgb(dac.entries[i]);
    scanout.rgb_palette_source = dac.entries;
    ++scanout.rgb_palette_number;
  }
  return scanout.rgb_palette;
}

void ComposeGraphicsRow(int row) {
  Scanout& scanout = machine.scanout;
  const std::array<std::uint32_t, 256>& rgb = RgbPalette();
  const std::uint8_t* in = &display_memory[row * kGraphicsWidth];
  std::uint8_t* composed_from = &scanout.composed_bytes[row * kGraphicsWidth];
  if (scanout.composed_palette_number[row] == scanout.rgb_palette_number &&
      std::memcmp(composed_from, in, kGraphicsWidth) == 0) {
    return;  // the row already shows these bytes in these colours
  }
  std::memcpy(composed_from, in, kGraphicsWidth);
  scanout.composed_palette_number[row] = scanout.rgb_palette_number;
  std::uint32_t* out = &graphics_picture.pixels[row * kGraphicsWidth];
  for (int x = 0; x < kGraphicsWidth; ++x) out[x] = rgb[in[x]];
}

Nanoseconds RowStart(int row) { return LineStart(frame * kLinesPerFrame + 2 * row); }

Nanoseconds VisibleEnd() { return LineStart(frame * kLinesPerFrame + kVisibleLines); }

bool Composing() {
  std::optional<bool>& wants = machine.scanout.wants_pictures;
  if (!wants) {
    const Host* host = CurrentHost();
    wants = host != nullptr && host->WantsPictures();
  }
  return *wants;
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

void ScanoutCatchUp(Nanoseconds now) {
  for (;;) {
    const bool composing = Composing();  // asked anew for each frame
    if (composing && video_mode == VideoMode::kGraphics) {
      while (next_row < kGraphicsHeight && RowStart(next_row) <= now) ComposeGraphicsRow(next_row++);
    }
    const Nanoseconds end = VisibleEnd();
    if (now < end) return;
    if (Host* host = CurrentHost()) {
      if (composing) host->OnFrame(ScreenShowing(FinishPicture()), frame, end);
      FrameInput input;
      host->OnFrameEnd(end, input);
      if (const auto exit_code = input.end_request()) Halt(*exit_code);
      if (input.replay_request()) throw ProgramReplay{};
    }
    ++frame;
    next_row = 0;
    machine.scanout.wants_pictures.reset();
  }
}

Nanoseconds ScanoutNextDeadline() {
  if (Composing() && video_mode == VideoMode::kGraphics && next_row < kGraphicsHeight) {
    return RowStart(next_row);
  }
  return VisibleEnd();
}

Screen ScreenShowing(const Picture& picture) {
  if (video_mode == VideoMode::kGraphics) return Screen{picture};
  return Screen{picture, &text_screen, CurrentTextColours()};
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
