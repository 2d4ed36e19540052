// Makes a run's checkpoints a little at a time, on the very runner that plays
// it, between the frames it shows: the machine that plays is put aside, the
// maker's run put back and played on unseen for a while, and the machine that
// plays put back again. For a host that cannot wait for the whole run first
// (the page, whose first picture comes at once): its seeks are quick as far
// as the checkpoints reach, and everywhere a second or two after the start.
#pragma once

#include <chrono>
#include <optional>

#include "platform/runner/show_runner.h"
#include "platform/runner/snapshot.h"

namespace platform {

class CheckpointMaker {
 public:
  // Keeps a checkpoint every `spacing` frames in `checkpoints`.
  CheckpointMaker(Checkpoints* checkpoints, std::int64_t spacing)
      : checkpoints_(checkpoints), spacing_(spacing) {}

  // Plays the maker's run on for about `budget` of the wall clock; nothing
  // once it has reached the show's end. Between two frames of `runner`.
  void Work(ShowRunner& runner, std::chrono::steady_clock::duration budget);
  bool done() const { return done_; }
  // The frame the maker's run has reached: every frame before it is at most
  // `spacing` frames after a checkpoint.
  std::int64_t reached() const { return reached_; }

 private:
  Checkpoints* checkpoints_;
  std::int64_t spacing_;
  std::optional<Snapshot> made_to_;  // where the maker's run stands
  std::int64_t reached_ = 0;
  bool done_ = false;
};

}  // namespace platform
