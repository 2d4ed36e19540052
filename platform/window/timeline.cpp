#include "platform/window/timeline.h"

#include <algorithm>

#include "platform/player/play_time.h"

namespace platform {
namespace {

// The bar is this fraction of the picture's height, and at least kMinBar
// pixels; the pointer acts on it within kReachFactor times that.
constexpr int kBarFraction = 90;
constexpr int kMinBar = 4;
constexpr int kReachFactor = 4;

int BarHeight(Rect fit) { return std::max(kMinBar, fit.height / kBarFraction); }

}  // namespace

Rect TimelineBar(Rect fit) {
  const int height = BarHeight(fit);
  return {fit.x, fit.y + fit.height - height, fit.width, height};
}

Rect TimelineReach(Rect fit) {
  const int height = std::min(fit.height, BarHeight(fit) * kReachFactor);
  return {fit.x, fit.y + fit.height - height, fit.width, height};
}

bool Within(Rect rect, int x, int y) {
  return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

std::int64_t TimelineFrameAt(Rect fit, int x, std::int64_t frames) {
  if (frames <= 0 || fit.width <= 0) return 0;
  const std::int64_t across = std::clamp(x - fit.x, 0, fit.width);
  return std::min(frames - 1, across * frames / fit.width);
}

int TimelineColumnOf(Rect fit, std::int64_t frame, std::int64_t frames) {
  if (frames <= 0) return fit.x;
  // The first column that stands for the frame, so that a click there goes
  // to it.
  const std::int64_t at = std::clamp<std::int64_t>(frame, 0, frames);
  return fit.x + static_cast<int>((at * fit.width + frames - 1) / frames);
}

std::string TimelineLabel(const ShowMap& map, std::int64_t frame) {
  std::string text = ClockText(FrameTime(frame));
  if (const Chapter* chapter = map.ChapterAt(frame)) text += "  " + chapter->name;
  return text;
}

}  // namespace platform
