// Recordings as animated WebP files (libwebp's animation encoder): every frame
// of the show at its own duration in milliseconds, lossless, each decoding to
// the exact picture. A frame is stored as the rectangle that changed since
// the one before, which is what keeps the file small. The encoder keeps the
// coded frames until the end and the file is written then, in one go.
#pragma once

#include <memory>
#include <string>

#include "platform/recorder/frame_sink.h"

namespace platform {

// Starts a new file beside `path` (see output_file.h); null and a reason on
// failure, with no file left behind.
std::unique_ptr<FrameSink> OpenWebpFileSink(const std::string& path, FrameSize size, std::string* error);

}  // namespace platform
