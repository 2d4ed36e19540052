#include "platform/player/flash_notice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/player/play_time.h"

namespace platform {

std::optional<TimedNotice> FlashNotice(const ShowMap& map, std::string_view flashing) {
  const Chapter* chapter = map.Find(flashing);
  if (chapter == nullptr) return std::nullopt;
  const std::int64_t end = map.EndOf(*chapter);
  const auto seconds =
      static_cast<long>(std::lround(static_cast<double>(FrameTime(end) - FrameTime(chapter->frame)) / 1e9));
  std::string line = "warning: the whole screen flashes from " + ClockText(FrameTime(chapter->frame)) +
                     " for about " + std::to_string(std::max(1L, seconds)) + " s";
  return TimedNotice{std::max<std::int64_t>(0, chapter->frame - FramesIn(kFlashNoticeSeconds)),
                     chapter->frame, std::move(line)};
}

}  // namespace platform
