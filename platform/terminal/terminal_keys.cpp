/*
 * Runs a four-state machine over the terminal's bytes and appends the keys they complete. Outside
 * a sequence each byte is a key by itself; after Esc, '[' opens a sequence of parameters and a
 * final byte, and 'O' one with a single byte more. The state outlives a call, so a sequence split
 * between two reads still gives one key. Tick has to be called even when no bytes come, or a lone
 * Esc stays unreported.
 */
#include "platform/terminal/terminal_keys.h"

namespace platform {
namespace {

constexpr char kEscByte = 0x1b;
constexpr char kCtrlC = 0x03;
constexpr char kCtrlZ = 0x1a;
// Backspace sends DEL on most terminals, Ctrl+H on some.
constexpr char kDelete = 0x7f;
constexpr char kCtrlH = 0x08;

}  // namespace

// For bytes outside a sequence. One that is not listed gives kOther, once per byte, so a character
// of two UTF-8 bytes gives it twice.
TerminalKey TerminalKeyReader::KeyOfByte(char byte) {
  switch (byte) {
    case kCtrlC: return TerminalKey::kInterrupt;
    case kCtrlZ: return TerminalKey::kSuspend;
    case kDelete:
    case kCtrlH: return TerminalKey::kBackspace;
    case ' ': return TerminalKey::kSpace;
    case '.': return TerminalKey::kPeriod;
    case ',': return TerminalKey::kComma;
    case 'r': return TerminalKey::kR;
    case 'l': return TerminalKey::kL;
    case 'q': return TerminalKey::kQ;
    case 'o': return TerminalKey::kO;
    case 'O': return TerminalKey::kShiftO;
    case '[': return TerminalKey::kLeftBracket;
    case ']': return TerminalKey::kRightBracket;
    case '?': return TerminalKey::kQuestionMark;
    default: return TerminalKey::kOther;
  }
}

// xterm's and the console's sequences; of the modifiers (";2" Shift, ";5"
// Ctrl, ...), only Shift on the arrows changes the key.
TerminalKey TerminalKeyReader::KeyOfSequence(const std::string& parameters, char final) {
  // With "1;2" and the final 'C', first is "1", shift is true and the key is kShiftRight; "1;5"
  // gives plain kRight. Without a semicolon, first is the whole string, since substr takes npos as
  // "to the end".
  const std::size_t semicolon = parameters.find(';');
  const std::string first = parameters.substr(0, semicolon);
  const bool shift = semicolon != std::string::npos && parameters.substr(semicolon + 1) == "2";
  switch (final) {
    case 'A': return TerminalKey::kUp;
    case 'B': return TerminalKey::kDown;
    case 'C': return shift ? TerminalKey::kShiftRight : TerminalKey::kRight;
    case 'D': return shift ? TerminalKey::kShiftLeft : TerminalKey::kLeft;
    case 'H': return TerminalKey::kHome;
    case 'F': return TerminalKey::kEnd;
    case 'P': return TerminalKey::kF1;
    case '~':
      if (first == "1" || first == "7") return TerminalKey::kHome;
      if (first == "4" || first == "8") return TerminalKey::kEnd;
      if (first == "5") return TerminalKey::kPageUp;
      if (first == "6") return TerminalKey::kPageDown;
      if (first == "11") return TerminalKey::kF1;
      return TerminalKey::kOther;
    default: return TerminalKey::kOther;
  }
}

void TerminalKeyReader::Tick(Clock::time_point now, std::vector<TerminalKey>* keys) {
  if (state_ == State::kEscape && now - esc_at_ >= kEscTimeout) {
    keys->push_back(TerminalKey::kEsc);
    state_ = State::kGround;
  }
}

void TerminalKeyReader::Feed(std::string_view bytes, Clock::time_point now, std::vector<TerminalKey>* keys) {
  // An Esc that has waited long enough must become a key before the new bytes are looked at: a '['
  // 30 ms after it gives kEsc and kLeftBracket, one after 10 ms starts a sequence.
  Tick(now, keys);
  for (const char byte : bytes) {
    switch (state_) {
      case State::kGround:
        if (byte == kEscByte) {
          state_ = State::kEscape;
          esc_at_ = now;
        } else {
          keys->push_back(KeyOfByte(byte));
        }
        break;
      case State::kEscape:
        if (byte == kEscByte) {
          // Esc pressed twice in quick succession.
          keys->push_back(TerminalKey::kEsc);
          // The second Esc may itself start a sequence, so it stays pending with a wait of its
          // own.
          esc_at_ = now;
        } else if (byte == '[') {
          state_ = State::kControlSequence;
          sequence_length_ = 0;
          parameters_.clear();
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
        } else if (byte >= 0x40 && byte <= 0x7e) {
          keys->push_back(KeyOfSequence(parameters_, byte));
          state_ = State::kGround;
        } else if (++sequence_length_ > kMaxSequenceLength) {
          // The 33rd byte without a final one is dropped, and what follows is read as plain keys.
          keys->push_back(TerminalKey::kOther);
          state_ = State::kGround;
        } else {
          parameters_.push_back(byte);
        }
        break;
      case State::kSingleShift:
        // ESC O: F1 to F4 and, in the keypad's application mode, the arrows
        // and Home.
        keys->push_back(KeyOfSequence("", byte));
        state_ = State::kGround;
        break;
    }
  }
}

}  // namespace platform
