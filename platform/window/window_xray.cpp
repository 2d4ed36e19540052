// The x-ray view in the window: `i` shows it for a few seconds, `I` keeps it
// (and lets it go again). It covers the whole output, the player's overlay
// and the timeline over it, and is never part of a screenshot or a
// recording: those take the PC's picture.
#include "platform/window/window_host_class.h"
#include "platform/xray/xray_drawing.h"

namespace platform {
namespace {

using WallClock = std::chrono::steady_clock;

constexpr auto kXrayMoment = std::chrono::seconds(4);

}  // namespace

bool WindowHost::XrayShown() const { return xray_kept_ || xray_until_.has_value(); }

// The runner gathers a frame's events only while the view is shown.
bool WindowHost::WantsFrameEvents() const { return XrayShown(); }

void WindowHost::ShowXray(bool keep) {
  if (keep) {
    xray_kept_ = !xray_kept_;
    xray_until_.reset();
  } else if (!xray_kept_) {
    xray_until_ = WallClock::now() + kXrayMoment;
  }
  needs_redraw_ = true;
  // A frame held up by a pause (or a step) was run without its events: the
  // player runs it again, from the frame before, with them. Playing, the
  // next frame brings them; the last screen held after the show is no frame
  // and has no x-ray.
  if (XrayShown() && paused_ && !waiting_ && (!xray_ || xray_->frame != shown_frame_)) seek_ = shown_frame_;
}

void WindowHost::ExpireXray(WallClock::time_point now) {
  if (!xray_until_ || now < *xray_until_) return;
  xray_until_.reset();
  needs_redraw_ = true;
}

// The frame's x-ray, taken while the view is shown; none otherwise, so that
// a view shown later never shows an older frame's.
void WindowHost::KeepXray(const Screen& screen, std::int64_t frame, Nanoseconds at) {
  xray_.reset();
  if (!XrayShown() || screen.events == nullptr) return;
  const Chapter* chapter = map_.ChapterAt(frame);
  xray_ = TakeXray(screen, frame, at, chapter != nullptr ? chapter->name : "");
  xray_drawn_ = false;
}

// Over the whole output, drawn again only for a new frame or a new size.
void WindowHost::PresentXray(int width, int height) {
  if (!XrayShown() || !xray_) return;
  if (!xray_drawn_ || xray_view_.width != width || xray_view_.height != height) {
    xray_view_.Resize(width, height);
    DrawXray(*xray_, latest_, xray_view_);
    if (!StreamingTextureOfSize(xray_texture_, xray_texture_width_, xray_texture_height_, width, height))
      return;
    SDL_UpdateTexture(xray_texture_, nullptr, xray_view_.pixels.data(), width * 4);
    xray_drawn_ = true;
  }
  SDL_RenderCopy(renderer_, xray_texture_, nullptr, nullptr);
}

}  // namespace platform
