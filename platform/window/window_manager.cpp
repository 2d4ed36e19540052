/*
 * Asks the X server whether the root window carries the property that a running window manager
 * sets, through Xlib functions looked up by name; wherever the question cannot be put, the answer
 * is true.
 */
#include "platform/window/window_manager.h"

#include "platform/window/window_xlib.h"

namespace platform {

bool WindowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const WindowXlib x(window);
  if (x.display() == nullptr) return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                    unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  const auto intern_atom = x.Find<InternAtom>("XInternAtom");
  const auto get_property = x.Find<GetWindowProperty>("XGetWindowProperty");
  const auto x_free = x.Find<Free>("XFree");
  if (intern_atom == nullptr || get_property == nullptr || x_free == nullptr) return true;
  Display* display = x.display();
  // A window manager that follows the hints names its own window on the
  // root window's _NET_SUPPORTING_WM_CHECK.
  const Atom check = intern_atom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  // Stays true when the request itself fails: only a clear reply without the property counts as no
  // window manager.
  bool runs = true;
  if (get_property(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type, &format,
                   &items, &left, &data) == Success) {
    // A property that does not exist still returns Success, with zero items, so the count decides.
    runs = items > 0;
  }
  // Xlib allocated this buffer, so XFree must release it.
  if (data != nullptr) x_free(data);
  return runs;
#else
  (void)window;
  return true;
#endif
}

}  // namespace platform
