#include "platform/host_support/message_text.h"

namespace platform {
namespace {

// Enough of a path to tell its folder and its name.
constexpr std::size_t kLongest = 80;
constexpr std::size_t kKeptAtEachEnd = 38;

bool ContinuesACharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xc0) == 0x80; }

}  // namespace

std::string Quoted(std::string_view value) {
  if (value.size() <= kLongest) return "'" + std::string(value) + "'";
  // Cut between UTF-8 characters, not inside one.
  std::size_t head = kKeptAtEachEnd;
  while (head > 0 && ContinuesACharacter(value[head])) --head;
  std::size_t tail = value.size() - kKeptAtEachEnd;
  while (tail < value.size() && ContinuesACharacter(value[tail])) ++tail;
  return "'" + std::string(value.substr(0, head)) + "..." + std::string(value.substr(tail)) + "'";
}

}  // namespace platform
