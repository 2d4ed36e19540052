/*
 * Replays the show unseen, a slice of wall time per call, to add checkpoints, borrowing the
 * player's runner and restoring it afterwards.
 */
#include "platform/pc/checkpoint_maker.h"

#include <cstdio>
#include <utility>

#include "platform/pc/headless_host.h"

namespace platform {

void CheckpointMaker::Work(ShowRunner& runner, std::chrono::steady_clock::duration budget) {
  if (done_) return;
  const auto until = std::chrono::steady_clock::now() + budget;
  const Snapshot playing = runner.Save();
  if (made_to_) {
    runner.Restore(*made_to_);
  } else {
    runner.GoTo(0, nullptr);
  }
  // Nothing of the maker's run is traced or said.
  std::FILE* const trace = std::exchange(runner.side().trace.stream, nullptr);
  runner.side().reports_errors = false;
  HeadlessHost unseen;
  // The budget is checked after each frame, so even a zero budget advances one.
  do {
    // Saved before the frame runs: a spacing of 50 keeps frames 0, 50, 100.
    if (runner.next_frame() % spacing_ == 0) checkpoints_->Add(runner.Save());
    if (!runner.RunFrame(unseen)) {
      done_ = true;
      break;
    }
  } while (std::chrono::steady_clock::now() < until);
  runner.side().reports_errors = true;
  runner.side().trace.stream = trace;
  if (done_) {
    made_to_.reset();
  } else {
    made_to_ = runner.Save();
  }
  runner.Restore(playing);
}

}  // namespace platform
