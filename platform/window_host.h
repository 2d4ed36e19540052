// A window on the desktop (SDL2): each frame at the 4:3 shape a VGA monitor
// gives it, virtual time kept in step with the wall clock, keys sent to the
// keyboard port.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"

namespace platform {

// Opens the window titled `title`; on failure returns null and says why.
std::unique_ptr<Host> OpenWindowHost(const char* title, std::string* error);

}  // namespace platform
