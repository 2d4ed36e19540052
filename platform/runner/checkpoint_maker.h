// Makes a run's checkpoints and its show map on the very runner that plays
// it, by playing the show unseen from power-on: the machine that plays is put
// aside, the maker's run put back and played on, and the machine that plays
// put back again. The page makes them a little at a time, between the frames
// it shows (its first picture comes at once: its seeks are quick as far as
// the checkpoints reach, and everywhere a second or two after the start);
// the command line makes them whole before the show (MapShow).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/runner/show_map.h"
#include "platform/runner/show_runner.h"
#include "platform/runner/snapshot.h"

namespace platform {

class CheckpointMaker {
 public:
  // Keeps a checkpoint every kCheckpointSpacing frames in `checkpoints`;
  // null: the show map alone.
  explicit CheckpointMaker(Checkpoints* checkpoints) : checkpoints_(checkpoints) {}

  // Plays the maker's run on for about `budget` of the wall clock, from
  // checkpoint to checkpoint (kCheckpointSpacing frames at a time); nothing
  // once it has reached the show's end. Between two frames of `runner`.
  void Work(ShowRunner& runner, std::chrono::steady_clock::duration budget);
  // Plays the maker's run on to the show's end.
  void Finish(ShowRunner& runner);
  bool done() const { return done_; }
  // The frame the maker's run has reached: every frame before it is at most
  // kCheckpointSpacing frames after a checkpoint.
  std::int64_t reached() const { return reached_; }
  // The chapters and frames the run has passed; the whole map once done.
  const ShowMap& map() const { return map_; }

 private:
  // Plays on until `until` (none: to the end).
  void PlayOn(ShowRunner& runner, std::optional<std::chrono::steady_clock::time_point> until);

  Checkpoints* checkpoints_;
  ShowMap map_;
  std::optional<Snapshot> made_to_;  // where the maker's run stands
  std::int64_t reached_ = 0;
  bool done_ = false;
};

// The show's map, found by making its checkpoints whole (into `checkpoints`,
// if not null) on `runner`, which is left as it stood. Nothing is shown,
// traced or said.
ShowMap MapShow(ShowRunner& runner, Checkpoints* checkpoints);

}  // namespace platform
