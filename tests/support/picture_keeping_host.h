// A host that keeps every picture the beam finishes, with its frame's
// number, and the last screen: what a window or a recorder would be shown.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/host.h"
#include "platform/pc/picture.h"

namespace testing_support {

class PictureKeepingHost : public platform::Host {
 public:
  bool WantsPictures() const override { return true; }
  void OnFrame(const platform::Screen& screen, std::int64_t frame, platform::Nanoseconds) override {
    pictures.push_back(screen.picture);
    frames.push_back(frame);
  }
  int Finish(const platform::Screen& screen, platform::Nanoseconds, int exit_code) override {
    last_screen = screen.picture;
    return exit_code;
  }

  std::vector<platform::Picture> pictures;  // in the order the beam finished them
  std::vector<std::int64_t> frames;         // the frame of each
  platform::Picture last_screen;            // once Finish has been called
};

}  // namespace testing_support
