// Hosts that let a test look at the machine at the end of every frame the
// beam finishes, as a viewer would see it, while a scene plays on them
// (platform::RunOnPc).
#pragma once

#include <functional>
#include <utility>

#include "platform/pc/host.h"
#include "platform/pc/picture.h"
#include "tests/platform/run_on_pc.h"

namespace intro {

class FrameSampler : public platform::Host {
 public:
  explicit FrameSampler(std::function<void(platform::Nanoseconds)> sample) : sample_(std::move(sample)) {}
  void OnFrameEnd(platform::Nanoseconds at, platform::FrameInput&) override { sample_(at); }

 private:
  std::function<void(platform::Nanoseconds)> sample_;
};

// The same for the pictures the beam composes, row by row as it reaches them:
// what the monitor showed, which display memory at the frame's end may not be.
class PictureSampler : public platform::Host {
 public:
  explicit PictureSampler(std::function<void(const platform::Picture&)> sample)
      : sample_(std::move(sample)) {}

  bool WantsPictures() const override { return true; }
  void OnFrame(const platform::Screen& screen, std::int64_t, platform::Nanoseconds) override {
    sample_(screen.picture);
  }

 private:
  std::function<void(const platform::Picture&)> sample_;
};

// Whether any pixel of rows first_row..last_row shows `colour`.
inline bool RowsShow(const platform::Picture& picture, int first_row, int last_row, std::uint32_t colour) {
  for (int y = first_row; y <= last_row; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.pixels[y * picture.width + x] == colour) return true;
    }
  }
  return false;
}

}  // namespace intro
