#include "platform/runner/checkpoint_maker.h"

#include <string>

#include "platform/pc/host.h"

namespace platform {
namespace {

// Notes the chapters the run passes for the map.
class MappingHost : public Host {
 public:
  explicit MappingHost(ShowMap* map) : map_(map) {}
  void OnChapter(std::string_view name, std::int64_t frame, Nanoseconds at) override {
    map_->chapters.push_back({std::string(name), frame, at});
  }

 private:
  ShowMap* map_;
};

}  // namespace

void CheckpointMaker::Work(ShowRunner& runner, std::chrono::steady_clock::duration budget) {
  PlayOn(runner, std::chrono::steady_clock::now() + budget);
}

void CheckpointMaker::Finish(ShowRunner& runner) { PlayOn(runner, std::nullopt); }

void CheckpointMaker::PlayOn(ShowRunner& runner, std::optional<std::chrono::steady_clock::time_point> until) {
  if (done_) return;
  const Snapshot playing = runner.Save();
  if (made_to_) {
    runner.Restore(*made_to_);
  } else {
    runner.GoTo(0, nullptr);
  }
  {
    const SilentRun silent(runner);
    MappingHost mapping(&map_);
    // From checkpoint to checkpoint in one stretch each: the frames between
    // need nobody to look at them.
    do {
      const std::int64_t frame = runner.next_frame();
      if (checkpoints_ != nullptr && frame % kCheckpointSpacing == 0) checkpoints_->Add(runner.Save());
      if (!runner.PlayUnseenTo((frame / kCheckpointSpacing + 1) * kCheckpointSpacing, mapping)) {
        done_ = true;
        break;
      }
    } while (!until || std::chrono::steady_clock::now() < *until);
  }
  reached_ = runner.next_frame();
  map_.frames = reached_;
  if (done_) {
    made_to_.reset();
    map_.length = runner.machine().clock.now;
    // A chapter begun during the show's last frame (the farewell line written
    // as the show ends) is first seen on the last screen: it begins there.
    for (Chapter& chapter : map_.chapters) {
      if (chapter.frame >= map_.frames - 1) chapter.frame = map_.frames;
    }
  } else {
    made_to_ = runner.Save();
  }
  runner.Restore(playing);
}

ShowMap MapShow(ShowRunner& runner, Checkpoints* checkpoints) {
  CheckpointMaker maker(checkpoints);
  maker.Finish(runner);
  return maker.map();
}

}  // namespace platform
