// No window: virtual time runs as fast as the host can go and nothing is shown.
#pragma once

#include "platform/pc/host.h"

namespace platform {

class HeadlessHost : public Host {
 public:
  bool WantsPictures() const override { return false; }
  void OnFrame(const Screen&, std::int64_t, Nanoseconds) override {}
  void OnFrameEnd(Nanoseconds, FrameInput&) override {}
  int Finish(const Screen&, Nanoseconds, int exit_code) override { return exit_code; }
};

}  // namespace platform
