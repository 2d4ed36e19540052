// Recordings as video files: .mp4 (H.264), .mkv (FFV1: lossless, every colour
// exact) and .webm (VP9) through FFmpeg's libraries, .gif (gif_file_sink.h:
// every colour exact as long as a frame holds at most 256 of them) and
// animated .webp (webp_file_sink.h: lossless, at the VGA's own pace).
#pragma once

#include <memory>
#include <string>

#include "platform/recorder/frame_sink.h"
#include "platform/recorder/recording_labels.h"

namespace platform {

enum class VideoFormat { kMp4, kMkv, kGif, kWebm, kWebp };

// Starts a new file beside `path` (see output_file.h), labelled with
// `labels` where its container has room for them, and writes its header;
// null and a reason on failure, with no file left behind. The first call
// loads the encoder module (video_file_sink_module.h).
std::unique_ptr<FrameSink> OpenVideoFileSink(const std::string& path, VideoFormat format, FrameSize size,
                                             const RecordingLabels& labels, std::string* error);

}  // namespace platform
