#include "platform/window/window_manager.h"

#include <SDL_syswm.h>

namespace platform {

bool WindowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
  // Xlib is loaded as SDL loads it, so that the program links no X library.
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (xlib == nullptr) return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                    unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  const auto intern_atom = reinterpret_cast<InternAtom>(SDL_LoadFunction(xlib, "XInternAtom"));
  const auto get_property = reinterpret_cast<GetWindowProperty>(SDL_LoadFunction(xlib, "XGetWindowProperty"));
  const auto x_free = reinterpret_cast<Free>(SDL_LoadFunction(xlib, "XFree"));
  bool runs = true;
  if (intern_atom != nullptr && get_property != nullptr && x_free != nullptr) {
    Display* display = info.info.x11.display;
    // A window manager that follows the hints names its own window on the
    // root window's _NET_SUPPORTING_WM_CHECK.
    const Atom check = intern_atom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    if (get_property(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type, &format,
                     &items, &left, &data) == Success) {
      runs = items > 0;
    }
    if (data != nullptr) x_free(data);
  }
  SDL_UnloadObject(xlib);
  return runs;
#else
  (void)window;
  return true;
#endif
}

}  // namespace platform
