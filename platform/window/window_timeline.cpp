// The timeline the mouse brings up over the picture's bottom.
#include <algorithm>

#include "platform/player/overlay_picture.h"
#include "platform/window/timeline.h"
#include "platform/window/window_host_class.h"

namespace platform {
namespace {

// The timeline stays this long after the mouse last moved.
constexpr auto kTimelineTime = std::chrono::seconds(2);

}  // namespace

// The timeline as it is to be shown now, with the time and chapter under
// the pointer when it is over the bar; returns the band of output rows it
// covers, none when it is hidden.
std::optional<SDL_Rect> WindowHost::LayOutTimeline(int width, Rect fit) {
  if (!timeline_until_ || map_.frames <= 0) return std::nullopt;
  const Rect reach = TimelineReach(fit);
  std::string label;
  if (pointer_ && (scrubbing_ || Within(reach, pointer_->first, pointer_->second))) {
    label = TimelineLabel(map_, TimelineFrameAt(fit, pointer_->first, map_.frames));
  }
  if (label != label_text_) {
    label_text_ = label;
    const Picture picture = label.empty() ? Picture{} : OverlayPicture({label});
    label_width_ = picture.width;
    label_height_ = picture.height;
    ReplaceBlendedTexture(&label_texture_, picture);
  }
  int top = reach.y;
  if (label_texture_ != nullptr) {
    const int scale = OverlayScale(fit);
    const int label_width = label_width_ * scale, label_height = label_height_ * scale;
    const int x = std::clamp(pointer_->first - label_width / 2, fit.x,
                             std::max(fit.x, fit.x + fit.width - label_width));
    top = std::max(0, reach.y - label_height);
    label_spot_ = {x, top, label_width, label_height};
  }
  return SDL_Rect{0, top, width, fit.y + fit.height - top};
}

// The bar over the picture's bottom: the part played light, the chapters'
// beginnings marked, the position a knob, the pointer's place a line.
void WindowHost::DrawTimeline(Rect fit) {
  const Rect bar = TimelineBar(fit);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  const auto fill = [&](Rect area, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) {
    SDL_SetRenderDrawColor(renderer_, red, green, blue, alpha);
    const SDL_Rect rect{area.x, area.y, area.width, area.height};
    SDL_RenderFillRect(renderer_, &rect);
  };
  // Over a dark backing, the track still to play dim and the part played
  // light.
  fill(bar, 0, 0, 0, 170);
  const int position = TimelineColumnOf(fit, shown_frame_, map_.frames);
  fill({position, bar.y, bar.x + bar.width - position, bar.height}, 110, 110, 110, 200);
  fill({bar.x, bar.y, position - bar.x, bar.height}, 220, 220, 220, 230);
  // Each chapter's beginning a tick that stands out of the bar, to be seen
  // at a glance.
  const int tick = std::max(3, bar.height / 2);
  for (const Chapter& chapter : map_.chapters) {
    if (chapter.frame <= 0) continue;
    fill({TimelineColumnOf(fit, chapter.frame, map_.frames) - tick / 2, bar.y - bar.height, tick,
          2 * bar.height},
         255, 190, 0, 255);
  }
  const int knob = std::max(2, bar.height / 3);
  fill({position - knob, bar.y - knob, 2 * knob, bar.height + 2 * knob}, 255, 255, 255, 255);
  if (label_texture_ != nullptr) {
    fill({pointer_->first, bar.y, 1, bar.height}, 255, 255, 255, 255);
    SDL_RenderCopy(renderer_, label_texture_, nullptr, &label_spot_);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
}

void WindowHost::ShowTimeline(WallClock::time_point now) {
  if (map_.frames <= 0) return;
  timeline_until_ = now + kTimelineTime;
  needs_redraw_ = true;
}

void WindowHost::SeekToPointer() { seek_ = TimelineFrameAt(CurrentFit(), pointer_->first, map_.frames); }

}  // namespace platform
