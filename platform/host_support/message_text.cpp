#include "platform/host_support/message_text.h"

namespace platform {
namespace {

// Enough of a path to tell its folder and its name.
constexpr std::size_t kLongest = 80;
constexpr std::size_t kKeptAtEachEnd = 38;

bool ContinuesACharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xc0) == 0x80; }

// Control characters would break the line or steer the terminal; each shows
// as '?', as a listing of file names shows them.
std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = '?';
  }
  return shown;
}

}  // namespace

std::string Quoted(std::string_view value) {
  if (value.size() <= kLongest) return "'" + Printable(value) + "'";
  // Cut between UTF-8 characters, not inside one.
  std::size_t head = kKeptAtEachEnd;
  while (head > 0 && ContinuesACharacter(value[head])) --head;
  std::size_t tail = value.size() - kKeptAtEachEnd;
  while (tail < value.size() && ContinuesACharacter(value[tail])) ++tail;
  return "'" + Printable(value.substr(0, head)) + "..." + Printable(value.substr(tail)) + "'";
}

}  // namespace platform
