/*
 * Feeds byte strings to a TerminalKeyReader at invented times and compares the keys it appends
 * with an expected list. The time is an argument of each call, so a timeout is tested without
 * waiting. Feed brings bytes and Tick brings only a later time, which is how an Esc with nothing
 * after it becomes a key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/terminal_keys.h"

namespace platform {
namespace {

using Clock = TerminalKeyReader::Clock;
using std::chrono::milliseconds;

struct Arrival {
  std::string bytes;  // empty: only a look at the clock
  // Counted from the start of the case, not from the arrival before.
  int at_ms;
};

TEST(TerminalKeyReaderTest, TellsTheEscKeyFromTheSequencesItStarts) {
  using K = TerminalKey;
  // Together the Esc cases bound the timeout: a look at 10 ms gives no key yet, one at 30 ms gives
  // Esc. Bytes 5 ms after Esc still join it, while those 40 ms after it do not, though no Tick
  // comes between, so Feed has to settle an expired Esc before it takes new bytes.
  const struct {
    const char* what;
    std::vector<Arrival> arrivals;
    std::vector<TerminalKey> keys;
  } kCases[] = {
      {"a lone Esc, once the timeout has passed", {{"\x1b", 0}, {"", 30}}, {K::kEsc}},
      {"a lone Esc, not yet", {{"\x1b", 0}, {"", 10}}, {}},
      {"an arrow key in one read", {{"\x1b[A", 0}, {"", 100}}, {K::kUp}},
      {"an arrow key split across reads", {{"\x1b", 0}, {"[A", 5}, {"", 100}}, {K::kUp}},
      {"Esc, then '[' and 'A' typed later", {{"\x1b", 0}, {"[A", 40}}, {K::kEsc, K::kLeftBracket, K::kOther}},
      {"a key that is not the player's", {{"\x1b[Z", 0}, {"", 100}}, {K::kOther}},
      {"F1, as xterm sends it", {{"\x1bOP", 0}, {"", 100}}, {K::kF1}},
      {"F1, as the console sends it", {{"\x1b[11~", 0}}, {K::kF1}},
      {"F5", {{"\x1bOT", 0}, {"\x1b[15~", 0}}, {K::kOther, K::kOther}},
      {"a key with parameters", {{"\x1b[15;5~", 0}, {"", 100}}, {K::kOther}},
      {"the player's arrows, with and without Shift; Ctrl changes nothing",
       {{"\x1b[C\x1b[D\x1b[1;2C\x1b[1;2D\x1bOD\x1b[A\x1b[B\x1b[1;5C", 0}},
       {K::kRight, K::kLeft, K::kShiftRight, K::kShiftLeft, K::kLeft, K::kUp, K::kDown, K::kRight}},
      {"End in its three spellings", {{"\x1b[F\x1b[4~\x1bOF", 0}}, {K::kEnd, K::kEnd, K::kEnd}},
      {"Home in its three spellings", {{"\x1b[H\x1b[1~\x1bOH", 0}}, {K::kHome, K::kHome, K::kHome}},
      {"the page keys", {{"\x1b[6~\x1b[5~", 0}}, {K::kPageDown, K::kPageUp}},
      {"the player's characters",
       {{" .,[]?rlqoO", 0}},
       {K::kSpace, K::kPeriod, K::kComma, K::kLeftBracket, K::kRightBracket, K::kQuestionMark, K::kR, K::kL,
        K::kQ, K::kO, K::kShiftO}},
      {"Backspace as DEL and as Ctrl+H", {{"\x7f\x08", 0}}, {K::kBackspace, K::kBackspace}},
      {"Ctrl+Z", {{"\x1a", 0}}, {K::kSuspend}},
      {"Esc twice", {{"\x1b\x1b", 0}, {"", 30}}, {K::kEsc, K::kEsc}},
      {"Alt and a letter", {{"\x1bx", 0}, {"", 30}}, {K::kOther}},
      {"Ctrl+C", {{"\x03", 0}}, {K::kInterrupt}},
      {"other letters", {{"ab", 0}}, {K::kOther, K::kOther}},
      {"a sequence cut short by Esc", {{"\x1b[1\x1b", 0}, {"", 30}}, {K::kEsc}},
  };
  for (const auto& c : kCases) {
    // A new reader for each case, since some end with a sequence still pending, such as the lone
    // Esc at 10 ms.
    TerminalKeyReader reader;
    const Clock::time_point start{};
    std::vector<TerminalKey> keys;
    for (const Arrival& a : c.arrivals) {
      const auto now = start + milliseconds(a.at_ms);
      if (a.bytes.empty()) {
        reader.Tick(now, &keys);
      } else {
        reader.Feed(a.bytes, now, &keys);
      }
    }
    EXPECT_EQ(keys, c.keys) << c.what;
  }
}

TEST(TerminalKeyReaderTest, AnOverlongSequenceIsGivenUpAndReadingGoesOn) {
  TerminalKeyReader reader;
  std::vector<TerminalKey> keys;
  // 102 bytes with no final letter or '~' to end the sequence.
  reader.Feed("\x1b[" + std::string(100, '1'), Clock::time_point{}, &keys);
  // Whatever keys the long sequence gave are left open; only those after it count.
  keys.clear();
  reader.Feed("\x1b", Clock::time_point{}, &keys);
  reader.Tick(Clock::time_point{} + milliseconds(30), &keys);
  EXPECT_EQ(keys, std::vector<TerminalKey>{TerminalKey::kEsc});
}

}  // namespace
}  // namespace platform
