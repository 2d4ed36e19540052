// The display's refreshes as the window counts them, and which refresh shows
// which picture. The display shows, at each refresh, the newest picture ready
// by then: a picture the next one replaces before its refresh is never drawn,
// so the VGA's 70 Hz on a 60 Hz display drops one frame in about seven,
// evenly, and a 144 Hz display holds each for two or three refreshes.
#pragma once

#include <chrono>
#include <optional>

namespace platform {

class RefreshSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  using nanoseconds = std::chrono::nanoseconds;

  explicit RefreshSchedule(nanoseconds period) : period_(period) {}
  void SetPeriod(nanoseconds period) { period_ = period; }

  // The first refresh at or after `moment`; before any refresh is known,
  // `moment` itself.
  Clock::time_point NextRefresh(Clock::time_point moment) const {
    if (!known_) return moment;
    const nanoseconds since = moment - known_refresh_;
    if (since <= nanoseconds(0)) return known_refresh_;
    return known_refresh_ + period_ * ((since + period_ - nanoseconds(1)) / period_);
  }

  // The refresh that shows a picture finished at `finished` when drawing takes
  // `drawing`; none when the next picture, `next_after` later, is ready for
  // that refresh too.
  std::optional<Clock::time_point> RefreshFor(Clock::time_point finished, nanoseconds next_after,
                                              nanoseconds drawing) const {
    const Clock::time_point refresh = NextRefresh(finished + drawing);
    if (finished + next_after + drawing <= refresh) return std::nullopt;
    return refresh;
  }

  // A presentation returned at `moment`. With vsync that is when a refresh
  // began, which keeps the count locked to the display; without, the first
  // one starts a count of our own.
  void Presented(Clock::time_point moment, bool vsync) {
    if (known_ && !vsync) return;
    known_refresh_ = moment;
    known_ = true;
  }

 private:
  nanoseconds period_;
  bool known_ = false;
  Clock::time_point known_refresh_;
};

}  // namespace platform
