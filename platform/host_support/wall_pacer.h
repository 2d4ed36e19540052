// Keeps virtual time in step with the wall clock: a host asks it at each
// frame's end when that moment is due, and waits until then.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/pc/virtual_clock.h"

namespace platform {

class WallPacer {
 public:
  using WallClock = std::chrono::steady_clock;

  // A host that falls this far behind virtual time stops trying to catch up.
  static constexpr auto kMaxLag = std::chrono::milliseconds(250);

  // The wall time at which virtual time `at` is due.
  WallClock::time_point Due(Nanoseconds at) {
    const auto now = WallClock::now();
    if (!started_ || now - WallTime(at) > kMaxLag) {
      started_ = true;
      wall_start_ = now;
      virtual_start_ = at;
    }
    return WallTime(at);
  }

  // From the next Due on, virtual time runs at `speed` times the wall
  // clock's, counted afresh from that moment (after a pause or a seek).
  void Restart(double speed) {
    started_ = false;
    speed_ = speed;
  }

  // How long `duration` of virtual time lasts on the wall clock.
  std::chrono::nanoseconds WallDuration(std::chrono::nanoseconds duration) const {
    return std::chrono::nanoseconds(
        static_cast<std::int64_t>(static_cast<double>(duration.count()) / speed_));
  }

 private:
  WallClock::time_point WallTime(Nanoseconds at) const {
    return wall_start_ + WallDuration(std::chrono::nanoseconds(at - virtual_start_));
  }

  bool started_ = false;
  double speed_ = 1;
  WallClock::time_point wall_start_;
  Nanoseconds virtual_start_ = 0;
};

}  // namespace platform
