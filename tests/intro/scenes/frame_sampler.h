// A host that lets a test look at the machine at the end of every frame the
// beam finishes, as a viewer would see it.
#pragma once

#include <functional>
#include <utility>

#include "platform/host.h"

namespace intro {

class FrameSampler : public platform::Host {
 public:
  explicit FrameSampler(std::function<void(platform::Nanoseconds)> sample) : sample_(std::move(sample)) {
    platform::SetHost(this);
  }
  ~FrameSampler() override { platform::SetHost(nullptr); }

  bool WantsPictures() const override { return false; }
  void OnFrame(const platform::Picture&, std::int64_t, platform::Nanoseconds) override {}
  void OnFrameEnd(platform::Nanoseconds at) override { sample_(at); }
  int Finish(const platform::Picture&, int exit_code) override { return exit_code; }

 private:
  std::function<void(platform::Nanoseconds)> sample_;
};

}  // namespace intro
