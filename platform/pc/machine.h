// The emulated PC as one value: the state of every device, the runtime's heap
// and the show's own globals, gathered so that power-on is constructing a
// Machine and a copy of one is everything the show can observe or keep.
//
// The platform's free functions act on the running machine: the one whose
// show the runner resumed last (show_runner.h), reached through running_pc.
// Beside the machine, not part of it, the runner keeps what only the host
// side needs: the scanout's composition caches, the trace's stream, the
// chapters marked since the last frame's end and the show's fiber.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/pc/bios_video.h"
#include "platform/pc/dac.h"
#include "platform/pc/dos_files.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/picture_unit.h"
#include "platform/pc/ports.h"
#include "platform/pc/runtime.h"
#include "platform/pc/scanout.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/time_of_day.h"
#include "platform/pc/trace.h"
#include "platform/pc/video_memory.h"
#include "platform/pc/virtual_clock.h"

namespace platform {

class ShowFiber;

// The program's data segment: its global variables, zero at power-on. Each
// program keeps them in one struct of its own (ProgramGlobals).
inline constexpr std::size_t kProgramDataBytes = 8192;

struct Machine {
  // Power-on: virtual time 0, text mode with a blank screen and the text
  // colours, display memory cleared, random seed 0, an empty heap, the
  // program's globals zero, the process's current folder as the PC's; the
  // BIOS timer at `ticks_at_start` since midnight.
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
  TraceLatch trace_latch;
  alignas(std::max_align_t) std::byte program_data[kProgramDataBytes]{};
};

// A chapter the show began, waiting for the runner to tell the host.
struct ChapterMark {
  std::string_view name;  // the show's own text, which outlives the run
  std::int64_t frame = 0;
  Nanoseconds at = 0;
};

// What the runner keeps beside a machine: none of it is the PC's state.
struct MachineSide {
  ScanoutCache scanout;
  TraceOutput trace;
  std::vector<ChapterMark> chapters;
  // Off while the show plays unseen to learn its chapters: the run that is
  // shown says it.
  bool reports_errors = true;
  ShowFiber* fiber = nullptr;  // null: the machine runs on its caller's stack
};

struct Pc {
  explicit Pc(std::uint32_t ticks_at_start = 0) : machine(ticks_at_start) {}
  Machine machine;
  MachineSide side;
};

// The PC the platform's functions act on.
inline constinit thread_local Pc* running_pc = nullptr;

inline Machine& machine() { return running_pc->machine; }
inline VirtualClock& virtual_clock() { return running_pc->machine.clock; }
inline DisplayMemory& display_memory() { return running_pc->machine.display_memory; }
inline Dac& dac() { return running_pc->machine.dac; }
inline VideoMode& video_mode() { return running_pc->machine.video_mode; }
inline TextScreen& text_screen() { return running_pc->machine.text_screen; }
inline Keyboard& keyboard() { return running_pc->machine.keyboard; }

// The running program's globals, kept in the machine's data segment.
template <typename Globals>
Globals& ProgramGlobals() {
  static_assert(sizeof(Globals) <= kProgramDataBytes, "the globals outgrow the data segment");
  static_assert(std::is_trivially_copyable_v<Globals> && std::is_trivially_default_constructible_v<Globals>,
                "globals are plain data, zero at power-on");
  return *std::launder(reinterpret_cast<Globals*>(running_pc->machine.program_data));
}

// For set-up and tests: a PC of this thread's own, powered on afresh with the
// BIOS timer at `ticks_at_start`, becomes the running one. Shows run on a
// runner's PC instead (show_runner.h).
void PowerOn(std::uint32_t ticks_at_start);

}  // namespace platform
