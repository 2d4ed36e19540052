/*
 * Runs the terminal takeover and the output queue against a pseudo-terminal, whose controller side
 * shows what a real terminal would have received. The takeover tests note the settings, take the
 * terminal over, and check that settings, screen and signal handlers come back by each way out:
 * destructor, explicit restore, exit and terminate. The last two end the process, so they run in a
 * forked child while the parent, holding the same pseudo-terminal, looks at what is left. The
 * output test fills the terminal's buffer and then empties it bit by bit.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminal_state.h"

namespace platform {
namespace {

// Private terminal modes, set by a final 'h' and reset by a final 'l'. The tests search for these
// exact bytes, so a takeover that joined several modes in one sequence would not match.
constexpr const char* kEnterAlternateScreen = "\x1b[?1049h";
constexpr const char* kLeaveAlternateScreen = "\x1b[?1049l";
constexpr const char* kShowCursor = "\x1b[?25h";

// A pseudo-terminal: the program's side and the side a terminal would read.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    // A constructor cannot use the ASSERT macros, which return from the function, so a failure
    // here is recorded and the test runs on.
    EXPECT_EQ(openpty(&controller, &program_side, nullptr, nullptr, nullptr), 0);
    termios settings{};
    tcgetattr(program_side, &settings);
    // Switched on explicitly, so that finding them off later proves that the takeover cleared
    // them.
    settings.c_lflag |= ECHO | ICANON | ISIG;
    tcsetattr(program_side, TCSANOW, &settings);
  }
  ~PseudoTerminal() {
    close(controller);
    close(program_side);
  }

  // What the program sent so far, waiting `quiet_ms` for more.
  std::string Sent(int quiet_ms = 50) {
    std::string bytes;
    pollfd ready{controller, POLLIN, 0};
    // The wait starts anew after each read, so this returns once nothing has come for `quiet_ms`,
    // however long the output took in all. What is read is gone: a second call gives only newer
    // bytes.
    while (poll(&ready, 1, quiet_ms) > 0 && (ready.revents & POLLIN)) {
      char buffer[4096];
      const ssize_t n = read(controller, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

  termios Settings() const {
    termios settings{};
    tcgetattr(program_side, &settings);
    return settings;
  }

  int controller = -1;
  int program_side = -1;
};

// Compares the input, output and local flags and the two values that govern reads outside line
// mode; the other control characters and the control flags are not looked at.
bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// The terminal is as it was `before`: its settings back, the main screen and
// the cursor shown again.
void ExpectGivenBack(PseudoTerminal& pty, const termios& before) {
  EXPECT_TRUE(SameSettings(pty.Settings(), before));
  const std::string sent = pty.Sent();
  EXPECT_NE(sent.find(kLeaveAlternateScreen), std::string::npos);
  EXPECT_NE(sent.find(kShowCursor), std::string::npos);
}

TEST(TerminalStateTest, TakesTheTerminalOverAndGivesItBackAsItWas) {
  PseudoTerminal pty;
  const termios before = pty.Settings();
  std::string error;
  {
    auto state = TerminalState::TakeOver(pty.program_side, pty.program_side, &error);
    ASSERT_NE(state, nullptr) << error;
    const termios during = pty.Settings();
    EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG), 0u);
    // This also uses up the bytes of the takeover, so what ExpectGivenBack reads later was sent
    // afterwards.
    EXPECT_NE(pty.Sent().find(kEnterAlternateScreen), std::string::npos);
  }  // given back by the destructor
  ExpectGivenBack(pty, before);
}

TEST(TerminalStateTest, WithoutAKeyboardCtrlCStaysASignal) {
  PseudoTerminal pty;
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  std::string error;
  // Input is a pipe and only the output is a terminal. Echo and line mode still go off, but ISIG
  // must stay: no Ctrl+C byte would arrive through the pipe, so the signal is the way to
  // interrupt.
  auto state = TerminalState::TakeOver(pipe_ends[0], pty.program_side, &error);
  ASSERT_NE(state, nullptr) << error;
  const termios during = pty.Settings();
  EXPECT_NE(during.c_lflag & ISIG, 0u);
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON), 0u);
  // The state goes first, while the descriptors it was given are still open.
  state.reset();
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

TEST(TerminalStateTest, RefusesWhatIsNotATerminal) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  std::string error;
  EXPECT_EQ(TerminalState::TakeOver(pipe_ends[0], pipe_ends[1], &error), nullptr);
  EXPECT_EQ(error, "standard output is not a terminal");
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

// Does nothing when called; the test only looks for its address after the restore.
void CountingHandler(int) {}

TEST(TerminalStateTest, EndingSignalsOnlyRaiseAFlagUntilTheTerminalIsBack) {
  PseudoTerminal pty;
  // Both are set before the takeover, so that there is a handler to bring back and an ignored
  // signal to leave alone.
  std::signal(SIGTERM, CountingHandler);
  std::signal(SIGQUIT, SIG_IGN);
  std::string error;
  auto state = TerminalState::TakeOver(pty.program_side, pty.program_side, &error);
  ASSERT_NE(state, nullptr) << error;
  EXPECT_EQ(EndSignals::Caught(), 0);
  // A signal the caller ignores stays ignored.
  struct sigaction quit {};
  sigaction(SIGQUIT, nullptr, &quit);
  EXPECT_EQ(quit.sa_handler, SIG_IGN);
  std::raise(SIGTERM);  // would end the test program without the flag
  EXPECT_EQ(EndSignals::Caught(), SIGTERM);
  // raise returns only after the handler has run, so the flag can be read at once.
  std::raise(SIGWINCH);
  // Asking also clears the flag: one change of size is reported once, and the second call finds
  // nothing.
  EXPECT_TRUE(TerminalState::TakeResized());
  EXPECT_FALSE(TerminalState::TakeResized());
  state->Restore();
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, &CountingHandler);
  // Signal handling belongs to the whole process, so the defaults are put back for the tests that
  // follow.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGQUIT, SIG_DFL);
}

TEST(TerminalStateTest, ExitWithoutUnwindingStillGivesTheTerminalBack) {
  PseudoTerminal pty;
  const termios before = pty.Settings();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    // Never destroyed, only held (a leak checker would rightly count a state
    // let go of): the exit path alone can give the terminal back.
    static TerminalState* const held =
        TerminalState::TakeOver(pty.program_side, pty.program_side, &error).release();
    (void)held;
    // Runs exit handlers and the destructors of statics, but not those of this function's locals,
    // so `pty` plays no part in the child. The unusual code 3 lets the parent tell this exit from
    // another.
    std::exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(SameSettings(pty.Settings(), before));
  EXPECT_NE(pty.Sent().find(kLeaveAlternateScreen), std::string::npos);
}

TEST(TerminalStateTest, AnExceptionNobodyCatchesStillGivesTheTerminalBack) {
  PseudoTerminal pty;
  const termios before = pty.Settings();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    // A local this time, but terminate does not unwind the stack, so its destructor never runs.
    auto state = TerminalState::TakeOver(pty.program_side, pty.program_side, &error);
    // What std::bad_alloc out of a host would do.
    std::terminate();
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The process must still die of the abort: giving the terminal back may not turn the crash into
  // an ordinary exit.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
  ExpectGivenBack(pty, before);
}

TEST(TerminalOutputTest, APictureTheTerminalCannotTakeWaitsAndTheRestArriveInOrder) {
  PseudoTerminal pty;
  termios raw = pty.Settings();
  // In raw mode the terminal driver passes output on unchanged, so the bytes can be compared one
  // for one.
  cfmakeraw(&raw);
  tcsetattr(pty.program_side, TCSANOW, &raw);
  TerminalOutput output(pty.program_side);
  // Far more than a pseudo-terminal buffers while nobody reads it.
  std::string picture(1 << 18, 0);
  // The letters run in a cycle of 26, index 27 being 'b' again, so a piece out of order shows in
  // the comparison.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>('a' + i % 26);
  // With nothing queued there is nothing left to send, which counts as drained.
  ASSERT_TRUE(output.Drain());
  output.Send(picture);
  EXPECT_FALSE(output.Drain()) << "the terminal took it all without reading";
  EXPECT_LT(output.bytes_sent(), picture.size());
  // The program never waited: the terminal reads, and the rest goes out.
  std::string arrived;
  // Each round reads what the terminal holds, which makes room, and Drain then sends the next
  // part. The wait is only 1 ms because there are many rounds.
  while (arrived.size() < picture.size()) {
    arrived += pty.Sent(1);
    output.Drain();
  }
  EXPECT_TRUE(output.Drain());
  EXPECT_EQ(output.bytes_sent(), picture.size());
  // Not EXPECT_EQ, which would print both strings of 256 KiB on a failure.
  EXPECT_TRUE(arrived == picture);
}

}  // namespace
}  // namespace platform
