/*
 * Asks the window's X server by extension name whether it offers direct rendering; without an X
 * display or the query function nothing is ruled out, and the answer is true.
 */
#include "platform/window/direct_rendering.h"

#include "platform/window/window_xlib.h"

namespace platform {

bool DirectRenderingOffered(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const WindowXlib x(window);
  if (x.display() == nullptr) return true;
  using QueryExtension = Bool (*)(Display*, const char*, int*, int*, int*);
  const auto query = x.Find<QueryExtension>("XQueryExtension");
  if (query == nullptr) return true;
  int opcode = 0, event = 0, error = 0;
  return query(x.display(), "DRI3", &opcode, &event, &error) ||
         query(x.display(), "DRI2", &opcode, &event, &error);
#else
  (void)window;
  return true;
#endif
}

}  // namespace platform
