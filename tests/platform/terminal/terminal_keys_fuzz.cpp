// Drives the terminal's key reader with arbitrary bytes as they might arrive:
// the input is pieces, each a byte of milliseconds since the last, a byte of
// length, then that many bytes. Keys never outnumber what could make them,
// and bytes that arrive together give the same keys in any split.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal_keys.h"

using namespace platform;
using Clock = TerminalKeyReader::Clock;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TerminalKeyReader timed, split, whole;
  std::vector<TerminalKey> timed_keys, split_keys, whole_keys;
  const Clock::time_point start{};
  Clock::time_point now = start;
  std::size_t at = 0, esc_bytes = 0, interrupt_bytes = 0, bytes = 0;
  const auto* text = reinterpret_cast<const char*>(data);
  while (at + 2 <= size) {
    now += std::chrono::milliseconds(data[at]);
    const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
    const std::string_view piece(text + at + 2, length);
    at += 2 + length;
    timed.Feed(piece, now, &timed_keys);
    timed.Tick(now, &timed_keys);
    split.Feed(piece, start, &split_keys);
    bytes += piece.size();
    esc_bytes += std::count(piece.begin(), piece.end(), '\x1b');
    interrupt_bytes += std::count(piece.begin(), piece.end(), '\x03');
  }
  timed.Tick(now + std::chrono::seconds(1), &timed_keys);

  if (timed_keys.size() > bytes) std::abort();
  if (std::size_t(std::count(timed_keys.begin(), timed_keys.end(), TerminalKey::kEsc)) > esc_bytes)
    std::abort();
  if (std::size_t(std::count(timed_keys.begin(), timed_keys.end(), TerminalKey::kInterrupt)) >
      interrupt_bytes) {
    std::abort();
  }

  // The same bytes, all at one moment, in one piece.
  std::string joined;
  at = 0;
  while (at + 2 <= size) {
    const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
    joined.append(text + at + 2, length);
    at += 2 + length;
  }
  whole.Feed(joined, start, &whole_keys);
  if (whole_keys != split_keys) std::abort();
  return 0;
}
