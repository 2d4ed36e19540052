// Recordings as GIF files, one frame for each fiftieth of a second, coded
// by gif_frame_coder.h on several threads and written in order.
#pragma once

#include <memory>
#include <string>

#include "platform/recorder/frame_sink.h"

namespace platform {

// Starts a new file beside `path` (see output_file.h) and writes its start;
// null and a reason on failure, with no file left behind.
std::unique_ptr<FrameSink> OpenGifFileSink(const std::string& path, FrameSize size, std::string* error);

}  // namespace platform
