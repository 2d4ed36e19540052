// Full screen, with or without a window manager to fill the screen.
#include <algorithm>

#include "platform/window/window_host_class.h"
#include "platform/window/window_manager.h"

namespace platform {

// Without a window manager to fill the screen with the window, the window
// is moved and sized to cover it; SDL would take the screen's size for the
// window's and draw a part of the picture, enlarged, even after going back.
void WindowHost::ToggleFullscreen() {
  if (fullscreen_) {
    LeaveFullscreen();
  } else {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    EnterFullscreen();
  }
  needs_redraw_ = true;
}

void WindowHost::EnterFullscreen() {
  if (WindowManagerRuns(window_)) {
    fullscreen_ = SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    return;
  }
  SDL_Rect screen{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) return;
  SDL_SetWindowPosition(window_, screen.x, screen.y);
  SDL_SetWindowSize(window_, screen.w, screen.h);
  fullscreen_ = true;
}

void WindowHost::LeaveFullscreen() {
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) SDL_SetWindowFullscreen(window_, 0);
  if (!WindowManagerRuns(window_)) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  fullscreen_ = false;
}

}  // namespace platform
