// The window lives in a module of its own, loaded only when a window is
// asked for: SDL2 and the libraries it brings take a while to load, and a
// headless run, the terminal and --help have no use for them. This is the
// module's one entry point.
#pragma once

#include <string>

#include "platform/window/window_host.h"

namespace platform {

// OpenWindowHost's work, inside the module; the caller owns the host.
using OpenWindowHostEntry = ViewerHost* (*)(const char* title, const WindowOptions& options,
                                            std::string* error);

inline constexpr char kOpenWindowHostEntryName[] = "OpenWindowHostInModule";

}  // namespace platform
