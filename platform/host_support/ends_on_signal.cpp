#include "platform/host_support/ends_on_signal.h"

#include "platform/host_support/end_signals.h"

namespace platform {

void EndsOnSignal::OnFrameEnd(Nanoseconds at, FrameInput& input) {
  // Once a signal has come the frame ends at once, without pacing the host.
  if (const int signal = EndSignals::Caught()) {
    input.RequestEnd(EndSignals::ExitCode(signal));
    return;
  }
  host_->OnFrameEnd(at, input);
}

int EndsOnSignal::Finish(const Screen& last_screen, Nanoseconds at, int exit_code) {
  const int code = host_->Finish(last_screen, at, exit_code);
  // A signal while the last screen waited for a key ends it as one would.
  if (const int signal = EndSignals::Caught(); signal != 0 && code == 0) return EndSignals::ExitCode(signal);
  return code;
}

}  // namespace platform
