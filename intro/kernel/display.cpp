#include "intro/kernel/display.h"

#include <cstring>
#include <span>

#include "intro/globals.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/ports.h"
#include "platform/pc/runtime.h"
#include "platform/pc/time_of_day.h"

namespace intro {

namespace {

constexpr std::uint32_t kFrameWords = kFrameBytes / 2;
constexpr std::uint16_t kMessageBandBytes = 7000;  // rows 0..20 and 280 pixels of row 21

void StoreWord(Buffer target, std::uint16_t offset, std::uint16_t word) {
  if (target == Buffer::kDisplayMemory) {
    platform::WriteDisplayWord(offset, word);
  } else {
    globals().offscreen_buffer[offset] = static_cast<std::uint8_t>(word);
    globals().offscreen_buffer[offset + 1] = static_cast<std::uint8_t>(word >> 8);
  }
}

std::uint16_t LoadWord(Buffer source, std::uint16_t offset) {
  if (source == Buffer::kDisplayMemory) {
    // A word read is one bus cycle, like the store.
    const std::uint8_t low = platform::ReadDisplay(offset);
    return static_cast<std::uint16_t>(low | platform::display_memory()[offset + 1] << 8);
  }
  return static_cast<std::uint16_t>(globals().offscreen_buffer[offset] |
                                    globals().offscreen_buffer[offset + 1] << 8);
}

}  // namespace

void SetVideoMode(platform::VideoMode mode) { platform::BiosSetVideoMode(mode); }

void ClearBuffer(std::uint8_t colour, Buffer target) {
  if (target == Buffer::kDisplayMemory) {
    platform::FillDisplayRun(0, colour, kFrameBytes, 2);
  } else {
    std::memset(globals().offscreen_buffer, colour, kFrameBytes);
  }
}

void AllocOffscreen() {
  globals().offscreen_buffer = platform::GetMem(kFrameBytes);
  ClearBuffer(0, Buffer::kOffscreenBuffer);
}

void FreeOffscreen() {
  platform::FreeMem(globals().offscreen_buffer, kFrameBytes);
  globals().offscreen_buffer = nullptr;
}

void FlipOffscreen(Buffer source, Buffer destination) {
  if (source == Buffer::kOffscreenBuffer && destination == Buffer::kDisplayMemory) {
    platform::WriteDisplayRun(0, std::span(globals().offscreen_buffer, kFrameBytes), 2);
    return;
  }
  // Reads of display memory charge the clock as well: word by word.
  for (std::uint32_t i = 0; i < kFrameWords; ++i) {
    const auto offset = static_cast<std::uint16_t>(2 * i);
    StoreWord(destination, offset, LoadWord(source, offset));
  }
}

void SetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  platform::OutPort(platform::kDacWriteIndexPort, index);
  platform::OutPort(platform::kDacDataPort, red);
  platform::OutPort(platform::kDacDataPort, green);
  platform::OutPort(platform::kDacDataPort, blue);
}

// Interrupts would be off for the wait on the PC; nothing in this machine
// interrupts, so there is no flag to clear.
void WaitRetrace() {
  platform::ReadStatusWhileRetraceIs(true);   // a retrace under way ends
  platform::ReadStatusWhileRetraceIs(false);  // the next one begins
}

void ClearMessageBand() { platform::FillDisplayRun(0, 0, kMessageBandBytes, 1); }

void WaitTick() {
  const std::uint8_t start = platform::GetTime().hundredths;
  platform::GetTimeWhile(&platform::TimeOfDay::hundredths, start);
}

void WaitSecond() {
  const std::uint8_t start = platform::GetTime().seconds;
  platform::GetTimeWhile(&platform::TimeOfDay::seconds, start);
}

bool EscPressed() { return platform::InPort(platform::kKeyboardDataPort) == 1; }

}  // namespace intro
