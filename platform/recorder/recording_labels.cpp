/*
 * Works out a recording's labels: one pass shifts and trims the show's chapters to the recorded
 * span, while title and tag are put together as text.
 */
#include "platform/recorder/recording_labels.h"

#include <algorithm>

#include "platform/command_line/option_docs.h"
#include "platform/player/play_time.h"

namespace platform {

std::vector<RecordedChapter> ChaptersOfSpan(const std::vector<Chapter>& chapters, std::int64_t first,
                                            std::int64_t frames) {
  std::vector<RecordedChapter> marks;
  for (const Chapter& chapter : chapters) {
    // With first 150 and frames 100, chapters at 0 and 100 both give 0, and one at 300 gives 150,
    // past the span.
    const std::int64_t begins = std::max<std::int64_t>(chapter.frame - first, 0);
    // Stopping here needs chapters in ascending frame order; a later one inside the span would be
    // lost.
    if (begins >= frames) break;
    // Of chapters that begin with one frame (or before the span), the last
    // is the one that frame shows.
    if (!marks.empty() && marks.back().first == begins) marks.pop_back();
    if (!marks.empty()) marks.back().end = begins;
    // The end is provisional: the next chapter kept, if any, pulls it back to its own beginning.
    marks.push_back({chapter.name, begins, frames});
  }
  return marks;
}

std::string RecordingTitle(const std::string& program, bool clip, std::int64_t first, std::int64_t end) {
  if (!clip) return program;
  return program + " " + ClockText(FrameTime(first)) + " to " + ClockText(FrameTime(end));
}

std::string RecordingTag(const std::string& program) { return VersionText(program); }

}  // namespace platform
