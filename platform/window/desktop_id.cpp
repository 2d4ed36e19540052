#include "platform/window/desktop_id.h"

#include <stdlib.h>

#include <string>

namespace platform {

void NameWindowsForDesktop(const char* program) {
  // SDL reads these when it opens a window.
  const std::string id = std::string(VGA_DEMOS_APP_ID_PREFIX) + "." + program;
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", id.c_str(), 0);
  setenv("SDL_VIDEO_X11_WMCLASS", id.c_str(), 0);
}

}  // namespace platform
