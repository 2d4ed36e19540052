// The last screen, held as the PC's stayed above the prompt, its text
// cursor blinking on.
#include "platform/pc/text_render.h"
#include "platform/player/play_time.h"
#include "platform/window/window_host_class.h"

namespace platform {
namespace {

using WallClock = std::chrono::steady_clock;

// The held last screen's cursor changes every this many frames, as the PC's.
constexpr int kCursorBlinkHalfPeriod = 8;

}  // namespace

void WindowHost::ShowNow(const Screen& screen) {
  // The held last screen is no frame of the show.
  if (recording_ != nullptr) StopRecording("cut at the show's end");
  if (xray_) {
    xray_.reset();
    needs_redraw_ = true;
  }
  KeepText(screen);
  // The screen keeps its last picture, as the PC's did above the prompt,
  // until a key is pressed or the window is closed; the title says so,
  // and in full screen, where no title shows, the overlay.
  if (!waiting_) {
    waiting_ = true;
    SetTitle();
    needs_redraw_ = true;
  }
  // Its cursor goes on blinking, counted on from the frame it shows.
  hold_.reset();
  if (screen.text != nullptr) hold_ = Hold{WallClock::now(), shown_frame_ + 1, screen.picture};
  ShowPicture(screen.picture);
}

void WindowHost::KeepText(const Screen& screen) {
  if (screen.text == nullptr) {
    text_.reset();
    return;
  }
  text_ = *screen.text;
  text_colours_ = screen.text_colours;
}

// The PC's frame the held screen would show now.
std::int64_t WindowHost::HeldFrame(WallClock::time_point now) const {
  return hold_->frame + (now - hold_->start) / kVgaFrame;
}

WallClock::time_point WindowHost::NextBlink() const {
  const std::int64_t frame = HeldFrame(WallClock::now());
  const std::int64_t next = (frame / kCursorBlinkHalfPeriod + 1) * kCursorBlinkHalfPeriod;
  return hold_->start + (next - hold_->frame) * kVgaFrame;
}

// The cursor of the held text screen as the PC's would be now.
void WindowHost::BlinkHeldCursor() {
  if (!hold_ || !text_) return;
  const TextScreen& text = *text_;
  if (text.cursor_row < 0 || text.cursor_row >= TextScreen::kRows || text.cursor_column < 0 ||
      text.cursor_column >= TextScreen::kColumns || hold_->picture.width != kTextWidth)
    return;
  RenderTextCell(hold_->picture, text, text_colours_, text.cursor_row, text.cursor_column,
                 CursorVisibleInFrame(HeldFrame(WallClock::now())));
  Keep(hold_->picture);
  if (fresh_picture_) Present(WallClock::now());
}

}  // namespace platform
