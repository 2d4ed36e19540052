// Presenting: the picture scaled into the window at the display's refresh,
// only what changed drawn again.
#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/host_support/picture_fit.h"
#include "platform/window/window_host_class.h"

namespace platform {
namespace {

using WallClock = std::chrono::steady_clock;

}  // namespace

// The picture fills the largest 4:3 rectangle the window holds (in pixels
// of the display, so high-DPI screens stay sharp), or the largest whole
// multiple of its dots.
// Without vsync the presentation itself is timed to the refresh; with it,
// presenting returns as the refresh begins, which keeps the count of
// refreshes locked to the display.
void WindowHost::Present(WallClock::time_point refresh) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Rect fit = FitOf(width, height);
  // Larger in a larger window, where it hides least.
  const SDL_Rect over = LayOutOverlay(width, height, fit);
  const std::optional<SDL_Rect> timeline = LayOutTimeline(width, fit);
  const std::optional<SDL_Rect> sign = LayOutRecordingSign(fit);
  // Output rows to copy from the texture when it is the whole output.
  std::pair<int, int> rows{0, 0};
  if (scaled_here_) {
    if (fresh_picture_ || width != texture_width_ || height != texture_height_)
      rows = DrawScaled(fit, width, height);
    // The software renderer's output keeps what was presented before: what
    // did not change stays. The overlay is blended onto the picture afresh.
    if (needs_redraw_) rows = {0, height};
    const auto add_rows = [&](const SDL_Rect& band) {
      rows = rows.first < rows.second
                 ? std::pair{std::min(rows.first, band.y), std::max(rows.second, band.y + band.h)}
                 : std::pair{band.y, band.y + band.h};
    };
    if (overlay_texture_ != nullptr) add_rows(over);
    if (timeline) add_rows(*timeline);
    if (sign) add_rows(*sign);
  } else if (fresh_picture_ || (scaling_ == Scaling::kSharp && fit != uploaded_fit_)) {
    Upload(latest_, fit);
  }
  std::this_thread::sleep_until(refresh - kDrawingTime);
  if (scaled_here_) {
    const SDL_Rect band{0, rows.first, width, rows.second - rows.first};
    if (texture_ != nullptr && band.h > 0) SDL_RenderCopy(renderer_, texture_, &band, &band);
  } else {
    const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_ != nullptr) SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  }
  PresentXray(width, height);
  if (timeline) DrawTimeline(fit);
  if (sign) DrawRecordingSign(*sign);
  if (overlay_texture_ != nullptr) SDL_RenderCopy(renderer_, overlay_texture_, nullptr, &over);
  SDL_RenderPresent(renderer_);
  const auto presented = WallClock::now();
  refreshes_.Presented(presented, vsync_);
  fresh_picture_ = false;
  needs_redraw_ = false;
  if (present_log_ != nullptr) LogPresentation(presented, timeline.has_value(), sign.has_value());
}

// A line for each presentation: its wall time in microseconds, the show's
// frame it holds, what is drawn over it ("timeline", "message": the
// window's own, "recording": its sign, or "-") and the overlay's lines after
// "|". Written out at once, for whoever waits for the screen to show
// something.
void WindowHost::LogPresentation(WallClock::time_point presented, bool timeline, bool recording_sign) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(presented.time_since_epoch());
  std::string over = timeline ? "timeline" : "";
  if (!host_lines_.empty()) over += over.empty() ? "message" : ",message";
  if (recording_sign) over += over.empty() ? "recording" : ",recording";
  std::string lines;
  for (const std::string& line : overlay_lines_) lines += " | " + line;
  std::fprintf(present_log_, "%lld %lld %s%s\n", static_cast<long long>(us.count()),
               static_cast<long long>(shown_frame_), over.empty() ? "-" : over.c_str(), lines.c_str());
  std::fflush(present_log_);
}

// Takes the band of rows in which `picture` differs from the latest one,
// and adds it to the rows not yet drawn.
void WindowHost::Keep(const Picture& picture) {
  if (picture.width != latest_.width || picture.height != latest_.height) {
    latest_ = picture;
    undrawn_ = {0, latest_.height};
    fresh_picture_ = true;
    return;
  }
  const std::size_t row_size = static_cast<std::size_t>(latest_.width) * sizeof(std::uint32_t);
  const auto row_differs = [&](int y) {
    const std::size_t at = static_cast<std::size_t>(y) * latest_.width;
    return std::memcmp(&picture.pixels[at], &latest_.pixels[at], row_size) != 0;
  };
  int first = 0, end = latest_.height;
  while (first < end && !row_differs(first)) ++first;
  while (end > first && !row_differs(end - 1)) --end;
  if (first == end) return;
  const std::size_t at = static_cast<std::size_t>(first) * latest_.width;
  std::memcpy(&latest_.pixels[at], &picture.pixels[at], (end - first) * row_size);
  undrawn_ = undrawn_.first < undrawn_.second
                 ? std::pair{std::min(undrawn_.first, first), std::max(undrawn_.second, end)}
                 : std::pair{first, end};
  fresh_picture_ = true;
}

void WindowHost::ShowPicture(const Picture& picture) {
  Keep(picture);
  Present(WallClock::now());
}

void WindowHost::ReadRefreshRate() {
  SDL_DisplayMode mode{};
  const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                        : kAssumedRefreshHz;
  refreshes_.SetPeriod(std::chrono::nanoseconds(1'000'000'000 / hz));
}

// A texture of width x height; false when there is none.
bool WindowHost::TextureOfSize(int width, int height) {
  return StreamingTextureOfSize(texture_, texture_width_, texture_height_, width, height);
}

// `texture`, of `texture_width` x `texture_height`, made again at width x
// height when it is not that size; false when there is none.
bool WindowHost::StreamingTextureOfSize(SDL_Texture*& texture, int& texture_width, int& texture_height,
                                        int width, int height) {
  if (texture == nullptr || width != texture_width || height != texture_height) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    texture_width = width;
    texture_height = height;
  }
  return texture != nullptr;
}

// The picture for the renderer to scale to `fit`: as it is, each pixel the
// dot it falls on; sharp, first scaled here by whole dots (as many as fit),
// then smoothly by the renderer.
void WindowHost::Upload(const Picture& picture, Rect fit) {
  const Picture* upload = &picture;
  if (scaling_ == Scaling::kSharp && picture.width > 0 && picture.height > 0) {
    const int across = std::max(1, fit.width / picture.width),
              down = std::max(1, fit.height / picture.height);
    whole_dots_.Resize(picture.width * across, picture.height * down);
    DrawNearest(picture, {0, 0, whole_dots_.width, whole_dots_.height}, whole_dots_);
    upload = &whole_dots_;
  }
  if (!TextureOfSize(upload->width, upload->height)) return;
  SDL_SetTextureScaleMode(texture_, scaling_ == Scaling::kSharp ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_UpdateTexture(texture_, nullptr, upload->pixels.data(), upload->width * 4);
  uploaded_fit_ = fit;
}

// The texture is the whole output, `fit` showing the picture and black
// around it: SDL's software renderer would otherwise clear the output and
// scale the picture dot by dot at every presentation. Here only the rows of
// dots that changed since the texture was last drawn are drawn again, a
// dot's repeated rows by copying. Returns the output rows drawn, [first, end).
std::pair<int, int> WindowHost::DrawScaled(Rect fit, int width, int height) {
  int first = 0, end = height;
  // A picture of another shape may fit another rectangle (whole dots):
  // then every row is drawn, the black around it too.
  const bool same_shape =
      width == texture_width_ && height == texture_height_ && texture_ != nullptr && fit == drawn_fit_;
  if (same_shape && latest_.height > 0 && fit.height > 0) {
    // Dot row r begins at the least output row y with y * dot rows / fit.height >= r.
    const auto output_row = [&](int r) {
      return fit.y + static_cast<int>((std::int64_t{r} * fit.height + latest_.height - 1) / latest_.height);
    };
    first = output_row(undrawn_.first);
    end = output_row(undrawn_.second);
    if (scaling_ == Scaling::kSharp) {
      first = std::max(fit.y, first - kSharpBlendRows);
      end = std::min(fit.y + fit.height, end + kSharpBlendRows);
    }
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (!TextureOfSize(width, height) || SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0)
    return {0, 0};
  const auto draw = scaling_ == Scaling::kSharp ? DrawSharpRows : DrawNearestRows;
  draw(latest_, fit, static_cast<std::uint32_t*>(pixels), width, pitch / 4, first, end);
  SDL_UnlockTexture(texture_);
  undrawn_ = {0, 0};
  drawn_fit_ = fit;
  return {first, end};
}

// The picture fills the largest 4:3 rectangle the output holds, or the
// largest whole multiple of its dots.
Rect WindowHost::FitOf(int width, int height) const {
  return scaling_ == Scaling::kInteger && latest_.width > 0
             ? FitWholeDots(width, height, latest_.width, latest_.height)
             : FitFourByThree(width, height);
}

Rect WindowHost::CurrentFit() const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  return FitOf(width, height);
}

// `*texture` made anew from `picture` (none for an empty one), drawn
// blended over the picture: the overlay's and the timeline's labels.
void WindowHost::ReplaceBlendedTexture(SDL_Texture** texture, const Picture& picture) {
  if (*texture != nullptr) SDL_DestroyTexture(*texture);
  *texture = nullptr;
  if (picture.width == 0) return;
  *texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture.width,
                               picture.height);
  if (*texture == nullptr) return;
  SDL_SetTextureBlendMode(*texture, SDL_BLENDMODE_BLEND);
  SDL_UpdateTexture(*texture, nullptr, picture.pixels.data(), picture.width * 4);
}

}  // namespace platform
