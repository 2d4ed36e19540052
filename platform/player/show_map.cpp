#include "platform/player/show_map.h"

#include "platform/pc/host.h"

namespace platform {
namespace {

// Plays unseen as fast as it can and notes what the player needs.
class MappingHost : public Host {
 public:
  explicit MappingHost(ShowMap* map) : map_(map) {}
  bool WantsPictures() const override { return false; }
  void OnFrame(const Screen&, std::int64_t, Nanoseconds) override {}
  void OnFrameEnd(Nanoseconds, FrameInput&) override { ++map_->frames; }
  void OnChapter(std::string_view name, std::int64_t frame, Nanoseconds at) override {
    map_->chapters.push_back({std::string(name), frame, at});
  }
  int Finish(const Screen&, Nanoseconds, int exit_code) override { return exit_code; }

 private:
  ShowMap* map_;
};

}  // namespace

const Chapter* ShowMap::ChapterAt(std::int64_t frame) const {
  const Chapter* playing = nullptr;
  for (const Chapter& chapter : chapters) {
    if (chapter.frame <= frame) playing = &chapter;
  }
  return playing;
}

const Chapter* ShowMap::Find(std::string_view name) const {
  for (const Chapter& chapter : chapters) {
    if (chapter.name == name) return &chapter;
  }
  return nullptr;
}

std::int64_t ShowMap::EndOf(const Chapter& chapter) const {
  for (const Chapter& later : chapters) {
    if (later.frame > chapter.frame) return later.frame;
  }
  return frames;
}

std::string ShowMap::Names() const {
  std::string names;
  for (const Chapter& chapter : chapters) {
    if (!names.empty()) names += ", ";
    names += chapter.name;
  }
  return names;
}

ShowMap MapShow(ShowRunner& runner, Checkpoints* checkpoints, bool (*ended)()) {
  ShowMap map;
  MappingHost host(&map);
  const SilentRun silent(runner);
  runner.GoTo(0, nullptr);
  do {
    if (checkpoints != nullptr && runner.next_frame() % kCheckpointSpacing == 0)
      checkpoints->Add(runner.Save());
  } while (runner.RunFrame(host) && (ended == nullptr || !ended()));
  map.length = runner.machine().clock.now;
  // A chapter begun during the show's last frame (the farewell line written
  // as the show ends) is first seen on the last screen: it begins there.
  for (Chapter& chapter : map.chapters) {
    if (chapter.frame >= map.frames - 1) chapter.frame = map.frames;
  }
  runner.GoTo(0, nullptr);
  return map;
}

}  // namespace platform
