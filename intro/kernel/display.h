// The bottom layer of the drawing kernel: display memory, the offscreen
// buffer, palette writes, the three busy waits and the Esc test.
#pragma once

#include <cstdint>

#include "platform/pc/bios_video.h"

namespace intro {

using platform::VideoMode;

// A whole-frame operation's buffer: display memory or the offscreen buffer,
// each covering offsets 0..63999.
enum class Buffer { kDisplayMemory, kOffscreenBuffer };

inline constexpr std::uint32_t kFrameBytes = 64000;

// BIOS mode set: 13h or 03h.
void SetVideoMode(platform::VideoMode mode);

// Offsets 0..63999 of `target` set to `colour`, one word at a time; the tail
// of display memory is left alone.
void ClearBuffer(std::uint8_t colour, Buffer target);

// 64000 bytes from the heap, cleared; the heap's overflow stop when it cannot.
void AllocOffscreen();
void FreeOffscreen();

// Copies offsets 0..63999 of `source` to `destination` in words.
void FlipOffscreen(Buffer source, Buffer destination);

// Index to port 3C8h, then red, green and blue to 3C9h, each its low 8 bits.
void SetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Returns at the start of the next vertical retrace; never twice in one.
void WaitRetrace();

// Offsets 0..6999 of display memory set to 0, byte by byte.
void ClearMessageBand();

// Returns once the clock's hundredths differ from their value at the call.
void WaitTick();
// Returns once the clock's seconds differ from their value at the call.
void WaitSecond();

// True when the last scan code the keyboard sent is Esc going down.
bool EscPressed();

}  // namespace intro
