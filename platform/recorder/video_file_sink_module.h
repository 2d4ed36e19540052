// The video encoder lives in a module of its own, loaded only when a
// recording is asked for: the encoding libraries are large, and a program
// that only plays has no use for them. This is the module's one entry point.
#pragma once

#include <string>

#include "platform/recorder/frame_sink.h"
#include "platform/recorder/recording_labels.h"
#include "platform/recorder/video_file_sink.h"

namespace platform {

// OpenVideoFileSink's work, inside the module; the caller owns the sink.
using OpenVideoFileSinkEntry = FrameSink* (*)(const std::string& path, VideoFormat format, FrameSize size,
                                              const RecordingLabels& labels, std::string* error);

inline constexpr char kOpenVideoFileSinkEntryName[] = "OpenVideoFileSinkInModule";

}  // namespace platform
