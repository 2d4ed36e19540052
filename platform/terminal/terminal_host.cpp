#include "platform/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <utility>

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
// While waiting for a key, the terminal looks at the time (a lone Esc, a
// resize, a signal) this often.
constexpr int kIdleWaitMs = 25;

// The player's messages: light on dark grey, on the bottom lines.
constexpr std::uint32_t kMessageInk = 0xf0f0f0;
constexpr std::uint32_t kMessagePaper = 0x303030;

std::optional<PlayerKey> PlayerKeyOf(TerminalKey key) {
  switch (key) {
    case TerminalKey::kSpace: return PlayerKey::kPause;
    case TerminalKey::kPeriod: return PlayerKey::kStep;
    case TerminalKey::kComma: return PlayerKey::kStepBack;
    case TerminalKey::kRight: return PlayerKey::kForward;
    case TerminalKey::kLeft: return PlayerKey::kBack;
    case TerminalKey::kShiftRight: return PlayerKey::kForwardSecond;
    case TerminalKey::kShiftLeft: return PlayerKey::kBackSecond;
    case TerminalKey::kUp: return PlayerKey::kForwardLong;
    case TerminalKey::kDown: return PlayerKey::kBackLong;
    case TerminalKey::kHome: return PlayerKey::kRestart;
    case TerminalKey::kEnd: return PlayerKey::kEnd;
    case TerminalKey::kBackspace: return PlayerKey::kNormalSpeed;
    // No key comes up in a terminal: 'r' starts backwards play, and stops it.
    case TerminalKey::kR: return PlayerKey::kReverse;
    case TerminalKey::kL: return PlayerKey::kLoop;
    case TerminalKey::kQ: return PlayerKey::kQuit;
    case TerminalKey::kO: return PlayerKey::kShowPosition;
    case TerminalKey::kShiftO: return PlayerKey::kKeepPosition;
    case TerminalKey::kPageDown: return PlayerKey::kNextChapter;
    case TerminalKey::kPageUp: return PlayerKey::kPreviousChapter;
    case TerminalKey::kLeftBracket: return PlayerKey::kSlower;
    case TerminalKey::kRightBracket: return PlayerKey::kFaster;
    case TerminalKey::kF1:
    case TerminalKey::kQuestionMark: return PlayerKey::kHelp;
    case TerminalKey::kOther: return PlayerKey::kOther;
    default: return std::nullopt;
  }
}

class TerminalHost : public ViewerHost {
 public:
  TerminalHost(std::unique_ptr<TerminalState> state, const std::string& program, int pictures_per_second,
               ColourDepth depth)
      : state_(std::move(state)),
        waiting_words_(WaitingForKeyWords(program)),
        output_(STDOUT_FILENO),
        depth_(depth),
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

  void OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds) override {
    // Played again from the last screen: the show is on once more.
    waiting_ = false;
    notice_on_ = notice_ && frame >= notice_->first && frame < notice_->end;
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
    last_at_ = at;
    ReadKeys(input);
    if (esc_held_ && at >= esc_release_at_) {
      input.Release(kScanEsc);
      esc_held_ = false;
    }
    TakeEnds(input);
  }

  bool TakesKeys() const override { return keys_from_terminal_; }

  KeyList Keys() const override { return KeyList::kTerminal; }

  std::vector<PlayerKey> TakePlayerKeys() override { return std::exchange(player_keys_, {}); }

  void WaitForInput(FrameInput& input, std::optional<Clock::time_point> until) override {
    const std::size_t keys_before = player_keys_.size();
    while (player_keys_.size() == keys_before && !input.end_request()) {
      output_.DrainUntil(Clock::now() + kFinalOutputLimit);
      int timeout_ms = kIdleWaitMs;
      if (until) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*until - Clock::now());
        if (left.count() <= 0) return;
        timeout_ms = static_cast<int>(std::min<std::int64_t>(left.count() + 1, kIdleWaitMs));
      }
      pollfd keyboard_ready{STDIN_FILENO, POLLIN, 0};
      const int ready = poll(&keyboard_ready, 1, timeout_ms);
      if (TerminalState::TakeResized()) Refit();
      // The terminal has gone (its input closed): nobody is left to press a key.
      if (ready > 0 && (keyboard_ready.revents & (POLLHUP | POLLERR))) interrupted_ = true;
      ReadKeys(input);
      TakeEnds(input);
    }
  }

  void Repace(double speed) override { pacer_.Restart(speed); }

  void ShowNoticeAhead(TimedNotice notice) override { notice_ = std::move(notice); }

  void ShowOverlay(const std::vector<std::string>& lines) override {
    overlay_ = lines;
    Compose();
  }

  // Standard error is the terminal, which the show's picture covers: the
  // line stays on the bottom lines, and is said there again once the
  // terminal is the shell's.
  void ShowFailure(const std::string& line) override {
    failure_lines_.push_back(line);
    Compose();
  }

  // The last screen, held by the player until a key.
  void ShowNow(const Screen& screen) override {
    waiting_ = true;
    Draw(screen);
    output_.DrainUntil(Clock::now() + kFinalOutputLimit);
  }

  int Finish(const Screen& last_screen, Nanoseconds, int exit_code) override {
    if (const int signal = EndSignals::Caught()) {
      output_.DrainUntil(Clock::now() + kSignalOutputLimit);
      state_->Restore();
      return EndSignals::ExitCode(signal);
    }
    // The player has held the last screen until a key was pressed (it is
    // drawn already); with no keyboard to press one on, or after Ctrl+C, the
    // program ends at once.
    output_.DrainUntil(Clock::now() + kFinalOutputLimit);
    if (!waiting_) Draw(last_screen);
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

  // The screen as the PC shows it, kept to be drawn again with another
  // message over it or at another size.
  void Draw(const Screen& screen) {
    drawn_.picture = screen.picture;
    drawn_.text.reset();
    if (screen.text != nullptr) drawn_.text = *screen.text;
    drawn_.colours = screen.text_colours;
    Redraw();
  }

  // While the last screen waits for a key, the PC's screen keeps the lines
  // above the bottom one, which says that the show has ended.
  void Redraw() {
    const int rows = waiting_ ? std::max(0, grid_.rows - 1) : grid_.rows;
    if (screen_grid_.columns != grid_.columns || screen_grid_.rows != rows)
      screen_grid_.Resize(grid_.columns, rows);
    if (drawn_.text) {
      DrawTextScreen(*drawn_.text, drawn_.colours, &screen_grid_);
    } else if (drawn_.picture.width > 0) {
      DrawGraphicsPicture(drawn_.picture, depth_, &screen_grid_);
    }
    Compose();
  }

  // The screen with the player's messages on the bottom lines (above the
  // waiting line).
  void Compose() {
    std::copy(screen_grid_.cells.begin(), screen_grid_.cells.end(), grid_.cells.begin());
    grid_.cursor_row = screen_grid_.cursor_row;
    grid_.cursor_column = screen_grid_.cursor_column;
    if (waiting_ && grid_.rows > 0) WriteBottomLine(waiting_words_);
    const int bottom = waiting_ ? grid_.rows - 1 : grid_.rows;
    std::vector<std::string> lines = overlay_;
    if (notice_on_) lines.insert(lines.begin(), notice_->line);
    lines.insert(lines.begin(), failure_lines_.begin(), failure_lines_.end());
    const int first_row = bottom - static_cast<int>(lines.size());
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
      if (first_row + i < 0) continue;
      const std::string line = " " + lines[i] + " ";
      for (int column = 0; column < grid_.columns && column < static_cast<int>(line.size()); ++column) {
        grid_.at(first_row + i, column) = {static_cast<char32_t>(static_cast<unsigned char>(line[column])),
                                           kMessageInk, kMessagePaper};
      }
    }
    std::string bytes;
    differ_.Emit(grid_, &bytes);
    if (!bytes.empty()) output_.Send(std::move(bytes));
  }

  void WriteBottomLine(const std::u32string& glyphs) {
    constexpr std::uint32_t kGrey = 0xaaaaaa;
    const int row = grid_.rows - 1;
    for (int column = 0; column < grid_.columns; ++column) {
      const char32_t glyph = column < static_cast<int>(glyphs.size()) ? glyphs[column] : U' ';
      grid_.at(row, column) = {glyph, kGrey, 0};
    }
  }

  void Suspend() {
    output_.DrainUntil(Clock::now() + kFinalOutputLimit);
    state_->Suspend();
    // The shell has written over the screen meanwhile, and its size may be
    // another.
    Refit();
  }

  // A new size: the whole screen is drawn afresh.
  void Refit() {
    int columns = kFallbackColumns, rows = kFallbackRows;
    TerminalSize(STDOUT_FILENO, &columns, &rows);
    const GridSize grid = GridFor(columns, rows);
    grid_.Resize(grid.columns, grid.rows);
    differ_.Forget();
    if (drawn_.picture.width > 0) Redraw();
  }

  // SIGINT too, which is what Ctrl+C sends when there is no keyboard to read
  // it from, gives the shell's code for a process a signal ended.
  void TakeEnds(FrameInput& input) {
    if (const int signal = EndSignals::Caught()) input.RequestEnd(EndSignals::ExitCode(signal));
    if (interrupted_) input.RequestEnd(kInterruptedExitCode);
  }

  void ReadKeys(FrameInput& input) {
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
        esc_release_at_ = last_at_ + kEscHoldNs;
        player_keys_.push_back(PlayerKey::kOther);
      } else if (key == TerminalKey::kInterrupt) {
        interrupted_ = true;
      } else if (key == TerminalKey::kSuspend) {
        Suspend();
      } else if (const auto player_key = PlayerKeyOf(key)) {
        player_keys_.push_back(*player_key);
      }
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

  struct DrawnScreen {
    Picture picture;
    std::optional<TextScreen> text;
    TextColours colours{};
  };

  std::unique_ptr<TerminalState> state_;
  std::u32string waiting_words_;
  bool waiting_ = false;  // the last screen waits for a key
  TerminalOutput output_;
  ColourDepth depth_;
  CellDiffer differ_;
  DrawnScreen drawn_;
  CellGrid screen_grid_;  // the PC's screen alone
  CellGrid grid_;         // with the player's messages
  std::vector<std::string> overlay_;
  std::vector<std::string> failure_lines_;  // what could not be written
  // The warning before flashing, and whether the frame shown is one it covers.
  std::optional<TimedNotice> notice_;
  bool notice_on_ = false;
  WallPacer pacer_;
  Clock::duration interval_;
  Clock::time_point next_picture_at_{};
  bool keys_from_terminal_;
  TerminalKeyReader reader_;
  std::vector<TerminalKey> keys_;
  std::vector<PlayerKey> player_keys_;
  Nanoseconds last_at_ = 0;  // the last frame's end
  bool esc_held_ = false;
  Nanoseconds esc_release_at_ = 0;
  bool interrupted_ = false;
};

}  // namespace

std::unique_ptr<ViewerHost> OpenTerminalHost(const std::string& program, int pictures_per_second,
                                             std::optional<ColourDepth> colours, std::string* error) {
  auto state = TerminalState::TakeOver(STDIN_FILENO, STDOUT_FILENO, error);
  if (state == nullptr) return nullptr;
  return std::make_unique<TerminalHost>(
      std::move(state), program, std::max(1, pictures_per_second),
      colours.value_or(ColourDepthFromEnvironment(std::getenv("COLORTERM"))));
}

}  // namespace platform
