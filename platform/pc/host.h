// What shows the emulated PC to a person or a file: a window, nothing
// (headless), a recorder. The platform calls it as the beam finishes frames;
// the show never sees it.
#pragma once

#include <cstdint>

#include "platform/pc/clock.h"
#include "platform/pc/picture.h"

namespace platform {

class Host {
 public:
  virtual ~Host() = default;

  // Whether OnFrame wants composed pictures; without them the scanout skips
  // composing altogether.
  virtual bool WantsPictures() const = 0;

  // The beam has finished the visible part of frame `frame` (counted from 0)
  // at virtual time `at`.
  virtual void OnFrame(const Picture& picture, std::int64_t frame, Nanoseconds at) = 0;

  // Once per frame, pictures or not: keep pace with the wall clock, read input.
  virtual void OnFrameEnd(Nanoseconds at) = 0;

  // The program has ended with `exit_code`; `last_screen` is what the screen
  // shows. Returns the process exit code.
  virtual int Finish(const Picture& last_screen, int exit_code) = 0;
};

void SetHost(Host* host);
Host* CurrentHost();

}  // namespace platform
