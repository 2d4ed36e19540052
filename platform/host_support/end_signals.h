// Signals that end the program from outside (Ctrl+C, a kill). Their handlers
// only note the signal; the host looks at it between frames and ends the
// program there, so that the terminal or the recording is left whole.
#pragma once

#include <signal.h>

#include <initializer_list>
#include <vector>

namespace platform {

class EndSignals {
 public:
  // Catches `signals` from now on; a signal the caller chose to ignore stays
  // ignored.
  explicit EndSignals(std::initializer_list<int> signals);
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // Gives the signals their earlier handlers back; later calls do nothing.
  void Restore();

  // The signal caught since the last EndSignals was made, 0 if none. It stays
  // noted after Restore.
  static int Caught();
  // The shell's exit code for a process a signal ended.
  static int ExitCode(int signal) { return 128 + signal; }

 private:
  struct Handled {
    int signal;
    struct sigaction previous;
  };
  std::vector<Handled> handled_;
};

}  // namespace platform
