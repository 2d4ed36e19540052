/*
 * Places a warning on the frames just before a named chapter, ending as that chapter begins.
 */
#include "platform/player/flash_notice.h"

#include <algorithm>

#include "platform/player/play_time.h"

namespace platform {

std::optional<TimedNotice> FlashNotice(const ShowMap& map, std::string_view flashing) {
  const Chapter* chapter = map.Find(flashing);
  if (chapter == nullptr) return std::nullopt;
  // A chapter nearer the start than the notice's length would give a negative first frame.
  return TimedNotice{std::max<std::int64_t>(0, chapter->frame - FramesIn(kFlashNoticeSeconds)),
                     chapter->frame,
                     "warning: the whole screen flashes from " + ClockText(FrameTime(chapter->frame))};
}

}  // namespace platform
