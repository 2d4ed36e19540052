// Ends the show at the next frame once one of the end signals is caught,
// whatever host shows it, so that every way out completes the trace and the
// recording; the process then ends with the shell's code for that signal.
#pragma once

#include <memory>

#include "platform/pc/host.h"

namespace platform {

class EndsOnSignal : public Host {
 public:
  explicit EndsOnSignal(std::unique_ptr<Host> host) : host_(std::move(host)) {}

  bool WantsPictures() const override { return host_->WantsPictures(); }
  bool WantsFrameEvents() const override { return host_->WantsFrameEvents(); }
  void OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds at) override {
    host_->OnFrame(screen, frame, at);
  }
  void OnFrameEnd(Nanoseconds at, FrameInput& input) override;
  std::optional<std::int64_t> PlayAgain(const Screen& last_screen, Nanoseconds at, int exit_code) override {
    return host_->PlayAgain(last_screen, at, exit_code);
  }
  bool WantsLastScreen() const override { return host_->WantsLastScreen(); }
  int Finish(const Screen& last_screen, Nanoseconds at, int exit_code) override;

 private:
  std::unique_ptr<Host> host_;
};

}  // namespace platform
