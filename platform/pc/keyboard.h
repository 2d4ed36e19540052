// The keyboard controller's data port 60h: the last scan code (set 1) the
// keyboard sent. A key going down sends its code, coming up the code + 80h.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr std::uint8_t kScanEsc = 0x01;
inline constexpr std::uint8_t kScanEnter = 0x1c;
inline constexpr std::uint8_t kScanReleased = 0x80;

struct Keyboard {
  // The program was started with Enter at the prompt: its release came last.
  std::uint8_t last_scan_code = kScanEnter | kScanReleased;
  std::uint64_t reads = 0;          // reads of port 60h so far
  std::uint64_t esc_from_read = 0;  // 0: off; else this read and later see Esc
};

void KeyDown(std::uint8_t scan_code);
void KeyUp(std::uint8_t scan_code);
// What a read of port 60h returns; counts the read.
std::uint8_t ReadKeyboardData();

}  // namespace platform
