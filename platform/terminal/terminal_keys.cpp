#include "platform/terminal/terminal_keys.h"

namespace platform {
namespace {

constexpr char kEscByte = 0x1b;
constexpr char kCtrlC = 0x03;

}  // namespace

void TerminalKeyReader::Tick(Clock::time_point now, std::vector<TerminalKey>* keys) {
  if (state_ == State::kEscape && now - esc_at_ >= kEscTimeout) {
    keys->push_back(TerminalKey::kEsc);
    state_ = State::kGround;
  }
}

void TerminalKeyReader::Feed(std::string_view bytes, Clock::time_point now, std::vector<TerminalKey>* keys) {
  Tick(now, keys);
  for (const char byte : bytes) {
    switch (state_) {
      case State::kGround:
        if (byte == kEscByte) {
          state_ = State::kEscape;
          esc_at_ = now;
        } else {
          keys->push_back(byte == kCtrlC ? TerminalKey::kInterrupt : TerminalKey::kOther);
        }
        break;
      case State::kEscape:
        if (byte == kEscByte) {
          // Esc pressed twice in quick succession.
          keys->push_back(TerminalKey::kEsc);
          esc_at_ = now;
        } else if (byte == '[') {
          state_ = State::kControlSequence;
          sequence_length_ = 0;
        } else if (byte == 'O') {
          state_ = State::kSingleShift;
        } else {
          // Alt with a key.
          keys->push_back(TerminalKey::kOther);
          state_ = State::kGround;
        }
        break;
      case State::kControlSequence:
        if (byte == kEscByte) {
          state_ = State::kEscape;
          esc_at_ = now;
        } else if ((byte >= 0x40 && byte <= 0x7e) || ++sequence_length_ > kMaxSequenceLength) {
          keys->push_back(TerminalKey::kOther);
          state_ = State::kGround;
        }
        break;
      case State::kSingleShift:
        keys->push_back(TerminalKey::kOther);
        state_ = State::kGround;
        break;
    }
  }
}

}  // namespace platform
