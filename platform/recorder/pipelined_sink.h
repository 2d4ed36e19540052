// A recording's sink on a thread of its own (or several, for a sink that takes
// frames at once): while it encodes one frame, the show goes on to the next.
// Frames reach the sink in order, each exactly as it was given, so the
// recording is the same as without the threads.
#pragma once

#include <memory>

#include "platform/recorder/frame_sink.h"

namespace platform {

// `sink`, fed from threads of its own. A failed write is reported by the
// next Write or by Close; the frames after it are dropped.
std::unique_ptr<FrameSink> Pipelined(std::unique_ptr<FrameSink> sink);

}  // namespace platform
