// The running PC: the machine the platform's functions act on, the one whose
// show the runner resumed last (platform/runner/show_runner.h). Only the
// devices' code and the programs' globals reach it; a host sets a machine up
// and looks at it through its runner.
#pragma once

#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/pc/frame_events.h"
#include "platform/pc/machine.h"
#include "platform/pc/scanout_cache.h"
#include "platform/pc/trace_output.h"
#include "platform/pc/virtual_clock.h"

namespace platform {

class ShowFiber;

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
  // The first frame whose end hands the fiber back to the runner: the frames
  // before it end on the show's stack, for a run nobody looks at, which
  // spares the switch there and back.
  std::int64_t yields_from_frame = 0;
  // The frame's events, for a host that wants them this frame.
  bool gathers_frame_events = false;
  FrameEvents frame_events;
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

// Whether the running PC gathers its frame's events (frame_events.h): a run
// of DAC writes then goes port by port (dac_ports.h), each entry noted at its
// own moment.
inline bool GathersFrameEvents() { return running_pc->side.gathers_frame_events; }

// The running program's globals, kept in the machine's data segment.
template <typename Globals>
Globals& ProgramGlobals() {
  static_assert(sizeof(Globals) <= kProgramDataBytes, "the globals outgrow the data segment");
  static_assert(std::is_trivially_copyable_v<Globals> && std::is_trivially_default_constructible_v<Globals>,
                "globals are plain data, zero at power-on");
  return *std::launder(reinterpret_cast<Globals*>(running_pc->machine.program_data));
}

// For tests of the devices: a PC of this thread's own, powered on afresh with
// the BIOS timer at `ticks_at_start`, becomes the running one. Shows run on a
// runner's PC instead.
void PowerOn(std::uint32_t ticks_at_start);

}  // namespace platform
