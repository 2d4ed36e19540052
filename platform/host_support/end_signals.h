// Signals that end the program from outside (Ctrl+C, a kill). Their handlers
// only note the signal; the host looks at it between frames and ends the
// program there, so that the terminal or the recording is left whole.
#pragma once

#include <signal.h>

#include <initializer_list>
#include <vector>

namespace platform {

// The signals that end a program from outside, handled alike by every host:
// Ctrl+C, a closed SSH session, Ctrl+\, a kill.
inline constexpr std::initializer_list<int> kEndSignals = {SIGINT, SIGHUP, SIGQUIT, SIGTERM};

class EndSignals {
 public:
  // Catches `signals` from now on; a signal the caller chose to ignore stays
  // ignored. One made while another lives keeps what that one caught.
  explicit EndSignals(std::initializer_list<int> signals = kEndSignals);
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // Gives the signals their earlier handlers back; later calls do nothing.
  void Restore();

  // The signal caught since the outermost living EndSignals was made, 0 if
  // none. It stays noted after Restore.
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
