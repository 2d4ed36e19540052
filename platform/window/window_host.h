// A window on the desktop (SDL2): the 4:3 picture a VGA monitor gives, sharp
// at any window shape, each frame shown at its own time at the display's
// refresh, virtual time kept in step with the wall clock, keys sent to the
// keyboard port. F11 or Alt+Enter toggles fullscreen; F12 saves screenshots.
// The player's keys go to the player, its overlay is drawn over the picture
// (never into it), and the last screen is held by the player.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/host_support/picture_fit.h"
#include "platform/pc/host.h"
#include "platform/player/viewer.h"

namespace platform {

struct WindowOptions {
  bool fullscreen = false;
  // The first window is scale x (320x240); none: 3, or with whole dots the
  // largest window the display holds that shows the graphics picture at
  // whole dots near 4:3 (WholeDotsWindow), when there is one.
  std::optional<int> scale;
  Scaling scaling = Scaling::kSharp;
  // The PC's time of day at power-on, as --clock takes it: a headless
  // recording with that clock holds the frames Ctrl+R records.
  std::string clock;
};

// Opens the window titled `title`; on failure returns null and says why.
std::unique_ptr<ViewerHost> OpenWindowHost(const char* title, const WindowOptions& options,
                                           std::string* error);

}  // namespace platform
