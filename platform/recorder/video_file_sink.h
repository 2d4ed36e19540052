// Recordings as video files: .mp4 (H.264) and .mkv through FFmpeg's libraries,
// (FFV1: lossless, every colour exact), and .gif (gif_file_sink.h: every colour exact as
// long as a frame holds at most 256 of them).
#pragma once

#include <memory>
#include <string>

#include "platform/recorder/frame_sink.h"

namespace platform {

enum class VideoFormat { kMp4, kMkv, kGif };

// Starts a new file beside `path` (see output_file.h) and writes its header;
// null and a reason on failure, with no file left behind. The first call
// loads the encoder module (video_file_sink_module.h).
std::unique_ptr<FrameSink> OpenVideoFileSink(const std::string& path, VideoFormat format, FrameSize size,
                                             std::string* error);

}  // namespace platform
