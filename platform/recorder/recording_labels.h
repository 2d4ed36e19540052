// What a recording says of what it holds, in the container's own fields: its
// title, the program that made it, and the show's chapters over its frames.
// Nothing in them depends on when, where or on which machine it was made, so
// two runs still give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runner/show_map.h"

namespace platform {

// A chapter as the recording holds it, in the recording's own frames.
struct RecordedChapter {
  std::string name;
  std::int64_t first = 0;  // the frame it begins with
  std::int64_t end = 0;    // the frame after its last
  bool operator==(const RecordedChapter&) const = default;
};

struct RecordingLabels {
  std::string title;  // the program, and a clip's span
  std::string tag;    // the program, its version and commit
  // The chapters the whole recording is to hold, for a container that
  // writes them before its frames (an .mp4); one that writes them at its
  // end takes those of the frames it got (FrameSink::EndChapters).
  std::vector<RecordedChapter> chapters;
};

// The show's `chapters` as a recording of `frames` frames that begins with
// the show's frame `first` holds them: shifted to its own frames, the one
// playing at `first` beginning at 0, each ending where the next begins and
// the last with the recording (a last screen held at the end is in it).
std::vector<RecordedChapter> ChaptersOfSpan(const std::vector<Chapter>& chapters, std::int64_t first,
                                            std::int64_t frames);

// The title of a recording of `program`: its name, and for a clip (`clip`
// true) the span from the show's frame `first` to before `end`.
std::string RecordingTitle(const std::string& program, bool clip, std::int64_t first, std::int64_t end);

// "PROGRAM VERSION (commit HASH)", as --version says it.
std::string RecordingTag(const std::string& program);

}  // namespace platform
