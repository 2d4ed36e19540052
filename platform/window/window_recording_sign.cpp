// While Ctrl+R records, a sign in the picture's top right corner: a red mark
// and the length recorded so far. It is drawn over the picture in the window
// alone, never into what is recorded.
#include "platform/player/overlay_picture.h"
#include "platform/player/play_time.h"
#include "platform/window/window_host_class.h"

namespace platform {
namespace {

// In the overlay's dots: from the picture's edges, and between the mark and
// the length.
constexpr int kSignInset = 8;
constexpr int kSignGap = 4;

}  // namespace

std::optional<SDL_Rect> WindowHost::LayOutRecordingSign(Rect fit) {
  if (recording_ == nullptr) {
    if (sign_texture_ != nullptr) ReplaceBlendedTexture(&sign_texture_, Picture{});
    sign_text_.clear();
    return std::nullopt;
  }
  const std::string text = "rec " + ClockText(FrameTime(recording_->frames()));
  if (text != sign_text_) {
    sign_text_ = text;
    const Picture picture = OverlayPicture({text});
    sign_width_ = picture.width;
    sign_height_ = picture.height;
    ReplaceBlendedTexture(&sign_texture_, picture);
  }
  const int scale = OverlayScale(fit);
  const int width = sign_width_ * scale, height = sign_height_ * scale;
  const int mark = height / 2, gap = kSignGap * scale;
  const int right = fit.x + fit.width - kSignInset * scale;
  return SDL_Rect{right - width - gap - mark, fit.y + kSignInset * scale, mark + gap + width, height};
}

void WindowHost::DrawRecordingSign(const SDL_Rect& band) {
  const int mark = band.h / 2;
  const SDL_Rect dot{band.x, band.y + band.h / 4, mark, mark};
  SDL_SetRenderDrawColor(renderer_, 230, 30, 30, 255);
  SDL_RenderFillRect(renderer_, &dot);
  if (sign_texture_ == nullptr || sign_height_ == 0) return;
  const int width = sign_width_ * band.h / sign_height_;
  const SDL_Rect text{band.x + band.w - width, band.y, width, band.h};
  SDL_RenderCopy(renderer_, sign_texture_, nullptr, &text);
}

}  // namespace platform
