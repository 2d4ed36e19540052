// Xlib, for the few questions about a window that SDL does not ask X itself:
// loaded as SDL loads it, so that the program links no X library.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)
// The X display a window is on, and Xlib's functions by name, while it lives.
class WindowXlib {
 public:
  explicit WindowXlib(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    xlib_ = SDL_LoadObject("libX11.so.6");
    if (xlib_ != nullptr) display_ = info.info.x11.display;
  }
  ~WindowXlib() {
    if (xlib_ != nullptr) SDL_UnloadObject(xlib_);
  }
  WindowXlib(const WindowXlib&) = delete;
  WindowXlib& operator=(const WindowXlib&) = delete;

  // Null when the window is on no X display, or Xlib is not to be had.
  Display* display() const { return display_; }
  // Null when Xlib has no such function.
  template <typename Function>
  Function Find(const char* name) const {
    return reinterpret_cast<Function>(SDL_LoadFunction(xlib_, name));
  }

 private:
  void* xlib_ = nullptr;
  Display* display_ = nullptr;
};
#endif

}  // namespace platform
