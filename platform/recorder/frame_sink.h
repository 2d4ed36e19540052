// Where a recording's frames go: a video file or a folder of PNGs. Frames
// arrive at the recording's size, numbered from 0 at the VGA's frame rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/picture.h"
#include "platform/recorder/recording_labels.h"

namespace platform {

// The size of a recording's frames.
struct FrameSize {
  int width = 960;
  int height = 720;
};

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual bool Write(const Picture& frame, std::int64_t index, std::string* error) = 0;
  // Frame `index` is `frame` again, the frame written just before it: a
  // sink that keeps what it made of that frame may use it once more.
  virtual bool WriteAgain(const Picture& frame, std::int64_t index, std::string* error) {
    return Write(frame, index, error);
  }
  // Whether Write takes the screen's picture as the PC showed it (320x200,
  // 720x400) rather than the frame: the sink fits it into its frames itself,
  // as DrawNearest (picture_fit.h) would draw it, without the caller drawing
  // a large frame.
  virtual bool FitsPictures() const { return false; }
  // How many frames Write may be given at once, each from a thread of its
  // own: a sink that writes each frame to a file of its own can take several.
  virtual int ConcurrentWrites() const { return 1; }
  // The chapters of the frames the recording got, told once the last frame
  // is handed over and before Close: a container that writes its chapters
  // at its end takes them.
  virtual void EndChapters(const std::vector<RecordedChapter>& /*chapters*/) {}
  // Completes the recording so that it plays, under its name.
  virtual bool Close(std::string* error) = 0;
  // Removes what this recording wrote: the recording failed, or the show
  // never started. What the name held before stays.
  virtual void Discard() = 0;
};

}  // namespace platform
