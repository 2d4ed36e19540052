// What the window plays, recorded from a key (Ctrl+R) to the next: the
// show's frames as the window is handed them, in order, into the first free
// PROGRAM-NNNN.mkv (lossless, every colour exact), written beside the name
// and renamed into place when complete, with the show's chapters over its
// span. The show is deterministic, so the
// file holds exactly the frames a headless recording has over that span. A
// pause leaves nothing in it (the frame after it follows the one before);
// a seek ends it, at the last frame before the seek.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/picture.h"
#include "platform/runner/show_map.h"
#include "platform/recorder/pipelined_sink.h"

namespace platform {

class WindowRecording {
 public:
  // Opens the first free `<prefix>-<n>.mkv` for a recording of the show
  // whose chapters are `chapters`; null and a reason on failure, with
  // nothing left behind.
  static std::unique_ptr<WindowRecording> Start(const std::string& prefix,
                                                const std::vector<Chapter>& chapters, std::string* error);
  // A recording never stopped is removed: only the file this run made.
  ~WindowRecording();
  WindowRecording(const WindowRecording&) = delete;
  WindowRecording& operator=(const WindowRecording&) = delete;

  const std::string& name() const { return name_; }
  std::int64_t frames() const { return frames_; }
  std::optional<std::int64_t> first_frame() const { return first_frame_; }
  // A write has failed: Stop says why.
  bool failed() const { return !error_.empty(); }

  // Adds the show's frame `frame`; false, adding nothing, when it does not
  // follow the frame added last (the show was seeked).
  bool Add(const Picture& picture, std::int64_t frame);
  // Completes the file under its name; false and a reason when a write
  // failed or no frame was added, with the file removed.
  bool Stop(std::string* error);

 private:
  WindowRecording(std::string name, std::unique_ptr<PipelinedSink> sink, std::vector<Chapter> chapters);

  std::string name_;
  std::unique_ptr<PipelinedSink> sink_;
  std::vector<Chapter> chapters_;  // the show's
  bool stopped_ = false;
  Picture frame_;                  // at the recording's size
  std::optional<Picture> source_;  // the show's picture recorded last
  std::optional<std::int64_t> first_frame_;
  std::int64_t frames_ = 0;
  std::string error_;  // the first write that failed
};

}  // namespace platform
