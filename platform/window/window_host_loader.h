// The window for the programs, from the window module (window_host_module.h),
// which the first call loads.
#pragma once

#include <memory>
#include <string>

#include "platform/window/window_host.h"

namespace platform {

// As OpenWindowHost; also null, saying why, when the module cannot be loaded.
std::unique_ptr<ViewerHost> LoadWindowHost(const char* title, const WindowOptions& options,
                                           std::string* error);

}  // namespace platform
