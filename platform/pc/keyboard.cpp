/*
 * Holds a single scan code, so a later key replaces one still unread.
 */
#include "platform/pc/keyboard.h"

#include "platform/pc/running_pc.h"

namespace platform {

void KeyDown(std::uint8_t scan_code) { keyboard().last_scan_code = scan_code & 0x7f; }

void KeyUp(std::uint8_t scan_code) { keyboard().last_scan_code = scan_code | kScanReleased; }

std::uint8_t ReadKeyboardData() {
  // Counted before the test, so esc_from_read = 1 already makes the first read return Esc.
  ++keyboard().reads;
  if (keyboard().esc_from_read != 0 && keyboard().reads >= keyboard().esc_from_read) {
    keyboard().last_scan_code = kScanEsc;
  }
  return keyboard().last_scan_code;
}

}  // namespace platform
