// A recording's sink on a thread of its own (or several, for a sink that takes
// frames at once): while it encodes one frame, the show goes on to the next.
// Frames reach the sink in order, each exactly as it was given, so the
// recording is the same as without the threads.
#pragma once

#include <memory>

#include "platform/recorder/frame_sink.h"

namespace platform {

// A sink fed from threads of its own, by one thread. A failed write is
// reported by the next frame handed over or by Close; the frames after it
// are dropped.
class PipelinedSink : public FrameSink {
 public:
  // Write, taking the frame's pixels rather than copying them: `frame` is
  // left a picture of the same size, its pixels any.
  virtual bool Take(Picture& frame, std::int64_t index, std::string* error) = 0;
  // Frame `index` is the frame handed over just before it (there is one),
  // again: the sink is given that picture once more (WriteAgain), nothing
  // is copied.
  virtual bool Repeat(std::int64_t index, std::string* error) = 0;
};

std::unique_ptr<PipelinedSink> Pipelined(std::unique_ptr<FrameSink> sink);

}  // namespace platform
