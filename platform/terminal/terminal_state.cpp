#include "platform/terminal/terminal_state.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>

namespace platform {
namespace {

// Alternate screen (the shell's screen and cursor are saved), cursor hidden,
// line wrap off, colours reset, the screen cleared.
constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
// Colours reset, line wrap and cursor back, the shell's screen back.
constexpr std::string_view kLeave = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

volatile std::sig_atomic_t resized = 0;

// The one terminal taken over, for the exit() path.
TerminalState* active = nullptr;
struct sigaction saved_resize_action;

void OnResize(int) { resized = 1; }

void RestoreAtExit() {
  if (active != nullptr) active->Restore();
}

// An exception nobody catches ends the program through std::terminate, which
// calls no destructor and no exit handler: the terminal is given back first.
std::terminate_handler previous_terminate = nullptr;

[[noreturn]] void RestoreThenTerminate() {
  if (active != nullptr) active->Restore();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void InstallResizeHandler() {
  struct sigaction action {};
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait for a key returns to look at the flag.
  action.sa_flags = 0;
  sigaction(SIGWINCH, &action, &saved_resize_action);
}

}  // namespace

std::unique_ptr<TerminalState> TerminalState::TakeOver(int settings_fd, int output_fd, std::string* error) {
  if (!isatty(output_fd)) {
    *error = "standard output is not a terminal";
    return nullptr;
  }
  // Keys are read only from a keyboard that is a terminal; without one, Ctrl+C
  // stays a signal so that the show can still be stopped.
  const bool reads_keys = isatty(settings_fd) != 0;
  if (!reads_keys) settings_fd = output_fd;
  termios saved{};
  if (tcgetattr(settings_fd, &saved) != 0) {
    *error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<TerminalState> state(new TerminalState(settings_fd, output_fd, saved));

  resized = 0;
  InstallResizeHandler();
  static const bool registered = std::atexit(RestoreAtExit) == 0;
  (void)registered;
  previous_terminate = std::set_terminate(RestoreThenTerminate);
  active = state.get();

  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | (reads_keys ? ISIG : 0));
  // Reads return at once with what there is.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(settings_fd, TCSANOW, &raw);
  WriteAll(output_fd, kEnter);
  return state;
}

TerminalState::TerminalState(int settings_fd, int output_fd, const termios& saved)
    : settings_fd_(settings_fd), output_fd_(output_fd), saved_(saved), end_signals_(kEndSignals) {}

TerminalState::~TerminalState() { Restore(); }

void TerminalState::Restore() {
  if (restored_) return;
  restored_ = true;
  WriteAll(output_fd_, kLeave);
  // Keys typed during the show are dropped rather than left for the shell.
  tcsetattr(settings_fd_, TCSAFLUSH, &saved_);
  end_signals_.Restore();
  sigaction(SIGWINCH, &saved_resize_action, nullptr);
  if (active == this) {
    active = nullptr;
    std::set_terminate(previous_terminate);
  }
}

void TerminalState::Suspend() {
  if (restored_) return;
  termios taken{};
  tcgetattr(settings_fd_, &taken);
  WriteAll(output_fd_, kLeave);
  tcsetattr(settings_fd_, TCSADRAIN, &saved_);
  raise(SIGTSTP);  // returns once continued
  tcsetattr(settings_fd_, TCSANOW, &taken);
  WriteAll(output_fd_, kEnter);
}

bool TerminalState::TakeResized() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}

bool TerminalSize(int fd, int* columns, int* rows) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  *columns = size.ws_col;
  *rows = size.ws_row;
  return true;
}

}  // namespace platform
