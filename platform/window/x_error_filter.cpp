#include "platform/window/x_error_filter.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xproto.h>
#endif

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler previous_handler = nullptr;

int LetWakeupsGo(Display* display, XErrorEvent* error) {
  if (IsWakeupToAGoneWindow(error->error_code, error->request_code)) return 0;
  return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

}  // namespace

bool IsWakeupToAGoneWindow(int error_code, int request_code) {
  return error_code == BadWindow && request_code == X_SendEvent;
}

void LetGoOfWakeupsToGoneWindows() {
  if (previous_handler != nullptr || SDL_getenv("DISPLAY") == nullptr) return;
  // Before SDL's video starts: SDL puts back the handler it found as it
  // closes its connections, the one the error comes back on among them, so
  // the handler it finds must be this one. Xlib as SDL loads it, so that the
  // program links no X library; it stays loaded with the handler for the
  // rest of the run.
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (xlib == nullptr) return;
  using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
  const auto set = reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(xlib, "XSetErrorHandler"));
  if (set != nullptr) previous_handler = set(LetWakeupsGo);
}
#else
bool IsWakeupToAGoneWindow(int, int) { return false; }
void LetGoOfWakeupsToGoneWindows() {}
#endif

}  // namespace platform
