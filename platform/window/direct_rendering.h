// Whether OpenGL in the window can be drawn by a graphics card. An X server
// that offers no direct rendering (DRI3 or DRI2: a virtual display, a remote
// one) leaves OpenGL to the processor, which spends far more of it per picture
// than SDL's own software renderer, and merely loading that driver costs its
// code (tens of megabytes) for the rest of the run.
#pragma once

#include <SDL.h>

namespace platform {

// False only on X without either extension; true on any other system,
// where OpenGL is tried and asked what draws it.
bool DirectRenderingOffered(SDL_Window* window);

}  // namespace platform
