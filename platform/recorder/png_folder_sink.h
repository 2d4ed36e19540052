// One PNG a frame in a folder, named frame-000000.png on. Each frame is
// written to a new file and renamed into place whole (output_file.h).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/recorder/frame_sink.h"

namespace platform {

// Why `folder` cannot take a recording, opening nothing: it must be missing
// (its parent must exist), or a folder that holds only a recording's frames.
std::optional<std::string> CheckPngFolder(const std::string& folder);

// Checks the folder and creates it if it is missing; null and a reason if it
// cannot be written.
std::unique_ptr<FrameSink> OpenPngFolderSink(const std::string& folder, std::string* error);

}  // namespace platform
