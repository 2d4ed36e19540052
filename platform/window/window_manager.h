// Whether a window manager looks after the window. SDL's full screen on X
// asks the window manager to fill the screen; on an X server without one
// nobody does, while SDL goes on as if it had.
#pragma once

#include <SDL.h>

namespace platform {

// False only on X with no window manager that says it is there (as the
// freedesktop window-manager hints have it); true on any other system.
bool WindowManagerRuns(SDL_Window* window);

}  // namespace platform
