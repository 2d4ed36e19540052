#include "platform/runner/checkpoint_maker.h"

#include "platform/runner/headless_host.h"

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
  {
    const SilentRun silent(runner);
    HeadlessHost unseen;
    do {
      if (runner.next_frame() % spacing_ == 0) checkpoints_->Add(runner.Save());
      if (!runner.RunFrame(unseen)) {
        done_ = true;
        break;
      }
    } while (std::chrono::steady_clock::now() < until);
  }
  reached_ = runner.next_frame();
  if (done_) {
    made_to_.reset();
  } else {
    made_to_ = runner.Save();
  }
  runner.Restore(playing);
}

}  // namespace platform
