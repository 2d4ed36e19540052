// One PNG a frame in a folder, named frame-000000.png on.
#pragma once

#include <memory>
#include <string>

#include "platform/recorder/frame_sink.h"

namespace platform {

// Creates the folder if it is missing (its parent must exist); null and a
// reason if it cannot be written.
std::unique_ptr<FrameSink> OpenPngFolderSink(const std::string& folder, std::string* error);

}  // namespace platform
