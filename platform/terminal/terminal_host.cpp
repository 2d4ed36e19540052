#include "platform/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/host_support/waiting_words.h"
#include "platform/host_support/wall_pacer.h"
#include "platform/pc/cp437_unicode.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/text_screen.h"
#include "platform/terminal/cell_differ.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_layout.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminal_state.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Ctrl+C ends the program as closing the window does.
constexpr int kInterruptedExitCode = 0;
// A terminal reports no key releases: Esc comes up this long after it went
// down, long enough for a scene that looks once a frame, or once a clock
// tick, to see it more than once.
constexpr Nanoseconds kEscHoldNs = 150'000'000;

// Used when the terminal cannot tell its size.
constexpr int kFallbackColumns = 80;
constexpr int kFallbackRows = 25;

// How long the last pictures may take to go out before the terminal is given
// back regardless.
constexpr auto kFinalOutputLimit = std::chrono::seconds(2);
constexpr auto kSignalOutputLimit = std::chrono::milliseconds(200);

class TerminalHost : public Host {
 public:
  TerminalHost(std::unique_ptr<TerminalState> state, const std::string& program, int pictures_per_second,
               ColourDepth depth)
      : state_(std::move(state)),
        waiting_words_(WaitingForKeyWords(program)),
        output_(STDOUT_FILENO),
        differ_(depth),
        interval_(std::chrono::nanoseconds(1'000'000'000 / pictures_per_second)),
        keys_from_terminal_(isatty(STDIN_FILENO) != 0) {
    Refit();
  }

  ~TerminalHost() override {
    output_.DrainUntil(Clock::now() + kSignalOutputLimit);
    state_->Restore();
  }

  // Asked as a frame begins: its picture comes as soon as the show has run
  // through the frame, well within the allowance, so one that would come too
  // early is not even composed.
  bool WantsPictures() const override { return !TooEarly(Clock::now()); }

  void OnFrame(const Screen& screen, std::int64_t, Nanoseconds) override {
    const auto now = Clock::now();
    if (TooEarly(now)) return;
    // The terminal has not yet taken the last picture: this one is dropped.
    if (!output_.Drain()) return;
    next_picture_at_ = std::max(next_picture_at_, now - interval_) + interval_;
    Draw(screen);
  }

  void OnFrameEnd(Nanoseconds at, FrameInput& input) override {
    // The wait for the wall clock is spent sending what the terminal has yet
    // to take.
    const auto due = pacer_.Due(at);
    output_.DrainUntil(due);
    std::this_thread::sleep_until(due);
    if (TerminalState::TakeResized()) Refit();
    ReadKeys(at, input);
    if (esc_held_ && at >= esc_release_at_) {
      input.Release(kScanEsc);
      esc_held_ = false;
    }
    // SIGINT too, which is what Ctrl+C sends when there is no keyboard to read
    // it from, gives the shell's code for a process a signal ended.
    if (const int signal = EndSignals::Caught()) input.RequestEnd(EndSignals::ExitCode(signal));
    if (interrupted_) input.RequestEnd(kInterruptedExitCode);
  }

  int Finish(const Screen& last_screen, Nanoseconds, int exit_code) override {
    if (const int signal = EndSignals::Caught()) {
      output_.DrainUntil(Clock::now() + kSignalOutputLimit);
      state_->Restore();
      return EndSignals::ExitCode(signal);
    }
    // Like the window, the last screen stays until a key is pressed; with no
    // keyboard to press one on, or after Ctrl+C, the program ends at once.
    waiting_ = keys_from_terminal_ && !interrupted_;
    output_.DrainUntil(Clock::now() + kFinalOutputLimit);
    Draw(last_screen);
    output_.DrainUntil(Clock::now() + kFinalOutputLimit);
    if (waiting_) WaitForKey(last_screen);
    output_.DrainUntil(Clock::now() + kFinalOutputLimit);
    state_->Restore();
    if (last_screen.text != nullptr) LeaveTextOnScreen(*last_screen.text);
    if (const int signal = EndSignals::Caught()) return EndSignals::ExitCode(signal);
    return exit_code;
  }

 private:
  static constexpr auto kEarlyAllowance = std::chrono::microseconds(7'000);

  // Half a frame early still counts as on time, so that a cap of half the
  // frame rate takes every other frame.
  bool TooEarly(Clock::time_point now) const { return now + kEarlyAllowance < next_picture_at_; }

  void Draw(const Screen& screen) {
    if (!waiting_) {
      DrawScreen(screen, &grid_);
    } else if (grid_.rows > 0) {
      // The PC's screen keeps the lines above the bottom one, which says
      // that the show has ended.
      above_.Resize(grid_.columns, grid_.rows - 1);
      DrawScreen(screen, &above_);
      std::copy(above_.cells.begin(), above_.cells.end(), grid_.cells.begin());
      grid_.cursor_row = above_.cursor_row;
      grid_.cursor_column = above_.cursor_column;
      WriteBottomLine(waiting_words_);
    }
    std::string bytes;
    differ_.Emit(grid_, &bytes);
    if (!bytes.empty()) output_.Send(std::move(bytes));
  }

  static void DrawScreen(const Screen& screen, CellGrid* grid) {
    if (screen.text == nullptr) {
      DrawGraphicsPicture(screen.picture, grid);
    } else {
      DrawTextScreen(*screen.text, screen.text_colours, grid);
    }
  }

  void WriteBottomLine(const std::u32string& glyphs) {
    constexpr std::uint32_t kGrey = 0xaaaaaa;
    const int row = grid_.rows - 1;
    for (int column = 0; column < grid_.columns; ++column) {
      const char32_t glyph = column < static_cast<int>(glyphs.size()) ? glyphs[column] : U' ';
      grid_.at(row, column) = {glyph, kGrey, 0};
    }
  }

  // A new size: the whole screen is drawn afresh with the next picture.
  void Refit() {
    int columns = kFallbackColumns, rows = kFallbackRows;
    TerminalSize(STDOUT_FILENO, &columns, &rows);
    const GridSize grid = GridFor(columns, rows);
    grid_.Resize(grid.columns, grid.rows);
    differ_.Forget();
  }

  void ReadKeys(Nanoseconds at, FrameInput& input) {
    if (!keys_from_terminal_) return;
    const auto now = Clock::now();
    keys_.clear();
    char bytes[256];
    ssize_t n;
    while ((n = read(STDIN_FILENO, bytes, sizeof bytes)) > 0) {
      reader_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)), now, &keys_);
    }
    reader_.Tick(now, &keys_);
    for (const TerminalKey key : keys_) {
      if (key == TerminalKey::kEsc) {
        input.Press(kScanEsc);
        esc_held_ = true;
        esc_release_at_ = at + kEscHoldNs;
      } else if (key == TerminalKey::kInterrupt) {
        interrupted_ = true;
      }
    }
  }

  void WaitForKey(const Screen& last_screen) {
    while (EndSignals::Caught() == 0) {
      pollfd keyboard_ready{STDIN_FILENO, POLLIN, 0};
      const int ready = poll(&keyboard_ready, 1, 100);
      if (TerminalState::TakeResized()) {
        Refit();
        Draw(last_screen);
        output_.DrainUntil(Clock::now() + kFinalOutputLimit);
      }
      if (ready <= 0) continue;
      if (keyboard_ready.revents & (POLLHUP | POLLERR)) return;
      char byte;
      if (read(STDIN_FILENO, &byte, 1) == 1) return;
    }
  }

  // The text screen's lines stay on the shell's screen, as they stayed above
  // the prompt when the PC returned to it.
  void LeaveTextOnScreen(const TextScreen& text_screen) {
    int last_row = TextScreen::kRows - 1;
    auto blank = [&](int row, int column) {
      return text_screen.characters[row * TextScreen::kColumns + column] == TextScreen::kBlank;
    };
    auto row_blank = [&](int row) {
      for (int column = 0; column < TextScreen::kColumns; ++column)
        if (!blank(row, column)) return false;
      return true;
    };
    while (last_row >= 0 && row_blank(last_row)) --last_row;
    std::string text;
    for (int row = 0; row <= last_row; ++row) {
      int end = TextScreen::kColumns;
      while (end > 0 && blank(row, end - 1)) --end;
      for (int column = 0; column < end; ++column) {
        AppendUtf8(Cp437ToUnicode(text_screen.characters[row * TextScreen::kColumns + column]), &text);
      }
      text.push_back('\n');
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }

  std::unique_ptr<TerminalState> state_;
  std::u32string waiting_words_;
  bool waiting_ = false;  // the last screen waits for a key
  CellGrid above_;        // the PC's screen above the bottom line while waiting
  TerminalOutput output_;
  CellDiffer differ_;
  CellGrid grid_;
  WallPacer pacer_;
  Clock::duration interval_;
  Clock::time_point next_picture_at_{};
  bool keys_from_terminal_;
  TerminalKeyReader reader_;
  std::vector<TerminalKey> keys_;
  bool esc_held_ = false;
  Nanoseconds esc_release_at_ = 0;
  bool interrupted_ = false;
};

}  // namespace

std::unique_ptr<Host> OpenTerminalHost(const std::string& program, int pictures_per_second,
                                       std::string* error) {
  auto state = TerminalState::TakeOver(STDIN_FILENO, STDOUT_FILENO, error);
  if (state == nullptr) return nullptr;
  return std::make_unique<TerminalHost>(std::move(state), program, std::max(1, pictures_per_second),
                                        ColourDepthFromEnvironment(std::getenv("COLORTERM")));
}

}  // namespace platform
