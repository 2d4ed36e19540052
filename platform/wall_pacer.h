// Keeps virtual time in step with the wall clock: a host calls it at each
// frame's end and it sleeps until the wall clock has caught up.
#pragma once

#include <chrono>
#include <thread>

#include "platform/clock.h"

namespace platform {

class WallPacer {
 public:
  using WallClock = std::chrono::steady_clock;

  // A host that falls this far behind virtual time stops trying to catch up.
  static constexpr auto kMaxLag = std::chrono::milliseconds(250);

  void KeepPace(Nanoseconds at) {
    if (!started_) {
      wall_at_zero_ = WallClock::now() - std::chrono::nanoseconds(at);
      started_ = true;
    }
    const auto due = wall_at_zero_ + std::chrono::nanoseconds(at);
    const auto now = WallClock::now();
    if (now < due) {
      std::this_thread::sleep_until(due);
    } else if (now - due > kMaxLag) {
      wall_at_zero_ = now - std::chrono::nanoseconds(at);
    }
  }

 private:
  bool started_ = false;
  WallClock::time_point wall_at_zero_;
};

}  // namespace platform
