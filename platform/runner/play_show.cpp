#include "platform/runner/play_show.h"

#include <chrono>
#include <utility>

namespace platform {

int PlayOn(ShowRunner& runner, Host& host, const Checkpoints* checkpoints, CheckpointMaker* maker) {
  // A slice of each frame's time at 70 frames a second: the show keeps its
  // pace, and the whole run is made within a second or two.
  constexpr auto kMakerSlice = std::chrono::milliseconds(3);
  for (;;) {
    while (runner.RunFrame(host)) {
      if (const auto frame = runner.seek_request()) runner.GoTo(*frame, checkpoints);
      if (maker != nullptr) maker->Work(runner, kMakerSlice);
    }
    const int exit_code = *runner.exit_code();
    // The trace ends with the run it covers, before the last screen is held.
    runner.TraceExit();
    runner.CloseTrace();
    const Picture last_screen = host.WantsLastScreen() ? runner.LastScreen() : Picture{};
    const Screen screen = runner.ScreenShowing(last_screen);
    const Nanoseconds at = runner.machine().clock.now;
    if (const auto frame = host.PlayAgain(screen, at, exit_code)) {
      runner.GoTo(*frame, checkpoints);
      continue;
    }
    return host.Finish(screen, at, exit_code);
  }
}

int PlayShow(std::function<void()> show, Host& host, std::uint32_t ticks_at_start) {
  ShowRunner runner(std::move(show), ticks_at_start);
  return PlayOn(runner, host);
}

}  // namespace platform
