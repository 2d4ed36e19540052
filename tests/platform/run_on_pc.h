// Runs a piece of a show the way the runner runs a show: on a fiber of its
// own, frame by frame on `host`, with Halt ending it, on the running machine
// as a test has set it up. Returns the exit code.
#pragma once

#include <functional>
#include <utility>

#include "platform/pc/running_pc.h"
#include "platform/runner/headless_host.h"
#include "platform/runner/show_runner.h"

namespace platform {

inline int RunOnPc(Host& host, std::function<void()> body) {
  ShowRunner runner(std::move(body), *running_pc);
  while (runner.RunFrame(host)) {
  }
  return *runner.exit_code();
}

inline int RunOnPc(std::function<void()> body) {
  HeadlessHost nobody;
  return RunOnPc(nobody, std::move(body));
}

}  // namespace platform
