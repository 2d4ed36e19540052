// Keeps virtual time in step with the wall clock: a host asks it at each
// frame's end when that moment is due, and waits until then.
#pragma once

#include <chrono>

#include "platform/pc/clock.h"

namespace platform {

class WallPacer {
 public:
  using WallClock = std::chrono::steady_clock;

  // A host that falls this far behind virtual time stops trying to catch up.
  static constexpr auto kMaxLag = std::chrono::milliseconds(250);

  // The wall time at which virtual time `at` is due.
  WallClock::time_point Due(Nanoseconds at) {
    const auto now = WallClock::now();
    if (!started_ || now - (wall_at_zero_ + std::chrono::nanoseconds(at)) > kMaxLag) {
      wall_at_zero_ = now - std::chrono::nanoseconds(at);
      started_ = true;
    }
    return wall_at_zero_ + std::chrono::nanoseconds(at);
  }

 private:
  bool started_ = false;
  WallClock::time_point wall_at_zero_;
};

}  // namespace platform
