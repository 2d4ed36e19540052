// One PNG a frame in a folder, named frame-000000.png on. The frames are
// written into a folder of the run's own beside the named one,
// NAME.partial-PID, which takes the named folder's place in one step once the
// recording is complete; the folder the name held stays as it was until then
// and is removed after. A failed run leaves the name as it was, and two runs
// into one folder leave one of them whole. A run killed before the end leaves
// its folder beside the name; the next run that records to that name removes
// it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/recorder/frame_sink.h"

namespace platform {

// Why `folder` cannot take a recording, opening nothing: it must be missing,
// or a folder (not a link to one, nor a mount point) that holds only a
// recording's frames, and its parent a folder the new one can be made in.
std::optional<std::string> CheckPngFolder(const std::string& folder);

// Checks the folder, removes the folders killed runs left beside it and makes
// the run's own; null and a reason if the recording cannot be made.
std::unique_ptr<FrameSink> OpenPngFolderSink(const std::string& folder, std::string* error);

}  // namespace platform
