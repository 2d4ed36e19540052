// The overlay over the picture: the player's lines, the window's own
// messages, the warning before flashing.
#include <algorithm>

#include "platform/host_support/waiting_words.h"
#include "platform/player/overlay_picture.h"
#include "platform/window/window_host_class.h"

namespace platform {
namespace {

using WallClock = std::chrono::steady_clock;

// The overlay's glyphs grow by one dot for each this many lines of picture,
// and it keeps this many dots from the picture's edges.
constexpr int kOverlayHeightPerScale = 600;
constexpr int kOverlayInset = 8;
// The window's own messages (screenshots, recordings) stay this long.
constexpr auto kMessageTime = std::chrono::seconds(2);

}  // namespace

// The overlay as it is to be shown now: the player's lines, and in full
// screen at the last screen that the show has ended, fitted to the output
// and placed where it hides least. Returns where it goes; marks the whole
// output for drawing when that or the overlay changed.
SDL_Rect WindowHost::LayOutOverlay(int width, int height, Rect fit) {
  std::vector<std::string> lines;
  lines.insert(lines.end(), failure_lines_.begin(), failure_lines_.end());
  if (notice_on_) lines.push_back(notice_->line);
  lines.insert(lines.end(), host_lines_.begin(), host_lines_.end());
  lines.insert(lines.end(), player_lines_.begin(), player_lines_.end());
  if (waiting_ && fullscreen_) lines.push_back(WaitingForKeyTitle(title_));
  const int scale = OverlayScale(fit);
  const int columns = OverlayColumnsWithin((width - 2 * kOverlayInset * scale) / scale);
  if (lines != overlay_lines_ || columns != overlay_columns_) {
    overlay_lines_ = lines;
    overlay_columns_ = columns;
    overlay_ = OverlayPicture(WrapLines(lines, columns));
    ReplaceBlendedTexture(&overlay_texture_, overlay_);
    needs_redraw_ = true;
  }
  const int over_width = overlay_.width * scale, over_height = overlay_.height * scale;
  // Placed afresh when anything it depends on changed: not each frame.
  const bool text = text_.has_value();
  if (needs_redraw_ || fit != placed_fit_ || text != placed_on_text_) {
    overlay_spot_ = PlaceOverlay(width, height, fit, over_width, over_height, text ? &*text_ : nullptr,
                                 kOverlayInset * scale);
    placed_fit_ = fit;
    placed_on_text_ = text;
    needs_redraw_ = true;
  }
  return {overlay_spot_.x, overlay_spot_.y, over_width, over_height};
}

// The overlay's glyphs are this many pixels a dot.
int WindowHost::OverlayScale(Rect fit) { return std::max(1, fit.height / kOverlayHeightPerScale); }

// A message of the window's own: on standard output (or, for a failure,
// standard error) and for a while in the overlay.
void WindowHost::Tell(const std::string& line, std::FILE* stream) {
  std::fprintf(stream, "%s: %s\n", title_.c_str(), line.c_str());
  std::fflush(stream);
  host_lines_ = {line};
  host_lines_until_ = WallClock::now() + kMessageTime;
  needs_redraw_ = true;
}

// The timeline after the mouse has been still for a while (not while a
// drag holds it), the window's messages and a moment's x-ray go when due.
void WindowHost::ExpireShownForAWhile(WallClock::time_point now) {
  ExpireXray(now);
  if (timeline_until_ && !scrubbing_ && now >= *timeline_until_) {
    timeline_until_.reset();
    needs_redraw_ = true;
  }
  if (host_lines_until_ && now >= *host_lines_until_) {
    host_lines_until_.reset();
    host_lines_.clear();
    needs_redraw_ = true;
  }
}

std::optional<WallClock::time_point> WindowHost::NextExpiry() const {
  std::optional<WallClock::time_point> next = host_lines_until_;
  if (timeline_until_ && !scrubbing_ && (!next || *timeline_until_ < *next)) next = timeline_until_;
  if (xray_until_ && (!next || *xray_until_ < *next)) next = xray_until_;
  return next;
}

// Said again on standard error once the show has ended, where it stays.
void WindowHost::ShowFailure(const std::string& line) {
  failure_lines_.push_back(line);
  needs_redraw_ = true;
}

}  // namespace platform
