#include "platform/window/direct_rendering.h"

#include <SDL_syswm.h>

namespace platform {

bool DirectRenderingOffered(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
  // Xlib is loaded as SDL loads it, so that the program links no X library.
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (xlib == nullptr) return true;
  using QueryExtension = Bool (*)(Display*, const char*, int*, int*, int*);
  const auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(xlib, "XQueryExtension"));
  bool offered = true;
  if (query != nullptr) {
    int opcode = 0, event = 0, error = 0;
    Display* display = info.info.x11.display;
    offered =
        query(display, "DRI3", &opcode, &event, &error) || query(display, "DRI2", &opcode, &event, &error);
  }
  SDL_UnloadObject(xlib);
  return offered;
#else
  (void)window;
  return true;
#endif
}

}  // namespace platform
