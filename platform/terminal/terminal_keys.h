// Turns the bytes a terminal sends into the keys a person pressed. The Esc key
// sends the byte that also starts the sequences of the arrow and function
// keys; an Esc with nothing after it for a while is the key itself.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class TerminalKey {
  kEsc,
  kInterrupt,  // Ctrl+C
  kSuspend,    // Ctrl+Z
  // The player's: Space, '.', ',', the arrows (with Shift too), Home, End,
  // the page keys, '[', ']', Backspace, 'r', 'l', 'o', 'O', 'q', F1 and '?'.
  kSpace,
  kPeriod,
  kComma,
  kRight,
  kLeft,
  kShiftRight,
  kShiftLeft,
  kUp,
  kDown,
  kHome,
  kEnd,
  kPageDown,
  kPageUp,
  kLeftBracket,
  kRightBracket,
  kBackspace,
  kR,
  kL,
  kQ,
  kO,
  kShiftO,
  kF1,
  kQuestionMark,
  kOther,
};

class TerminalKeyReader {
 public:
  using Clock = std::chrono::steady_clock;

  // Bytes that follow an Esc sooner than this belong to a sequence. Keys are
  // read once a frame, so this spans a frame and a bit.
  static constexpr auto kEscTimeout = std::chrono::milliseconds(25);

  // Takes the bytes read at `now`; appends the keys they complete.
  void Feed(std::string_view bytes, Clock::time_point now, std::vector<TerminalKey>* keys);
  // Appends the Esc key once a lone Esc has waited out the timeout.
  void Tick(Clock::time_point now, std::vector<TerminalKey>* keys);

 private:
  enum class State { kGround, kEscape, kControlSequence, kSingleShift };
  // A control sequence longer than this is noise; reading starts afresh.
  static constexpr int kMaxSequenceLength = 32;

  static TerminalKey KeyOfByte(char byte);
  // The key a control sequence (ESC [ parameters final) stands for.
  static TerminalKey KeyOfSequence(const std::string& parameters, char final);

  State state_ = State::kGround;
  Clock::time_point esc_at_;
  int sequence_length_ = 0;
  std::string parameters_;
};

}  // namespace platform
