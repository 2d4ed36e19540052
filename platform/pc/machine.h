// The emulated PC as one value: the state of every device, gathered so that
// power-on is constructing a Machine. The platform's free functions act on
// `machine`, the one the show runs on; the device names the show and the
// platform use (virtual_clock, display_memory, dac, video_mode, text_screen,
// keyboard) are its parts.
#pragma once

#include <cstdint>

#include "platform/pc/bios_video.h"
#include "platform/pc/clock.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/dos_files.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/picture_unit.h"
#include "platform/pc/ports.h"
#include "platform/pc/runtime.h"
#include "platform/pc/scanout.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/time_of_day.h"
#include "platform/pc/trace.h"

namespace platform {

class Host;

struct Machine {
  // Power-on: virtual time 0, text mode with a blank screen and the text
  // colours, display memory cleared, random seed 0, an empty heap, no trace,
  // no host, the process's current folder as the PC's; the BIOS timer at
  // `ticks_at_start` since midnight.
  explicit Machine(std::uint32_t ticks_at_start = 0);

  VirtualClock clock;
  DisplayMemory display_memory{};
  Dac dac;
  VideoMode video_mode = VideoMode::kText;
  TextScreen text_screen;
  Keyboard keyboard;
  PortLatches port_latches;
  SystemTimer timer;
  Runtime runtime;
  PictureUnit picture_unit;
  DosFiles dos_files;
  Scanout scanout;
  TraceOutput trace;
  Host* host = nullptr;
};

extern Machine machine;

// Replaces the machine with a new one, powered on with the BIOS timer at
// `ticks_at_start`.
void PowerOn(std::uint32_t ticks_at_start);

// Replaces the machine with one powered on as this one was: the same BIOS
// clock at start, heap, folders and scripted Esc, and no trace (a trace
// covers one run from power-on).
void PowerOnAgain();

}  // namespace platform
