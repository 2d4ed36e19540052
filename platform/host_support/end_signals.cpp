/*
 * Swaps in a handler that stores the signal's number in one process-wide variable, which Caught
 * reads; the constructor saves the earlier actions and Restore, which the destructor also runs,
 * puts them back.
 */
#include "platform/host_support/end_signals.h"

#include <csignal>

namespace platform {
namespace {

volatile std::sig_atomic_t caught = 0;
int living = 0;

extern "C" void OnEndSignal(int signal) { caught = signal; }

}  // namespace

EndSignals::EndSignals(std::initializer_list<int> signals) {
  // For a nested object living is already 1 or more, so a signal noted earlier is kept.
  if (living++ == 0) caught = 0;
  for (const int signal : signals) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in a system call returns to look at the signal.
    action.sa_flags = 0;
    Handled handled{signal, {}};
    if (sigaction(signal, &action, &handled.previous) == 0) handled_.push_back(handled);
  }
}

EndSignals::~EndSignals() {
  Restore();
  --living;
}

void EndSignals::Restore() {
  // A nested object saved OnEndSignal as the earlier action, so restore the innermost first, or
  // that handler stays installed.
  for (const Handled& handled : handled_) sigaction(handled.signal, &handled.previous, nullptr);
  handled_.clear();
}

int EndSignals::Caught() { return caught; }

}  // namespace platform
