// Takes a terminal over for the show and gives it back as it was. Taken over,
// the terminal reads keys one by one without echo or signals, shows the
// alternate screen with the cursor hidden and line wrap off. It is given back
// on every way out: the destructor, exit(), std::terminate (an exception
// nobody catches), and the signals that end a program (EndSignals), whose
// handlers only note them for the main flow.
#pragma once

#include <termios.h>

#include <memory>
#include <string>

#include "platform/host_support/end_signals.h"

namespace platform {

class TerminalState {
 public:
  // Takes over the terminal on `output_fd`; its settings are changed through
  // `settings_fd` (the keyboard's side, when that is a terminal too). Returns
  // null, saying why in `error`, when `output_fd` is not a terminal.
  static std::unique_ptr<TerminalState> TakeOver(int settings_fd, int output_fd, std::string* error);

  ~TerminalState();
  TerminalState(const TerminalState&) = delete;
  TerminalState& operator=(const TerminalState&) = delete;

  // Gives the terminal back; later calls do nothing.
  void Restore();

  // Ctrl+Z: gives the terminal back and stops the program as the shell's
  // job control would; once continued (fg), takes the terminal over again.
  void Suspend();

  // Whether the terminal changed size since the last call.
  static bool TakeResized();

 private:
  TerminalState(int settings_fd, int output_fd, const termios& saved);

  int settings_fd_;
  int output_fd_;
  termios saved_;
  // The end signals, caught while the terminal is taken.
  EndSignals end_signals_;
  bool restored_ = false;
};

// The terminal's size in cells; false when it cannot be told.
bool TerminalSize(int fd, int* columns, int* rows);

}  // namespace platform
