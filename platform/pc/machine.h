// The emulated PC as one value: the state of every device, the runtime's heap
// and the show's own globals, gathered so that power-on is constructing a
// Machine and a copy of one is everything the show can observe or keep.
//
// Each device keeps its state here, as a plain struct, and its behaviour in
// a file of its own (dac.h, ports.h, ...), which acts on the running PC
// (running_pc.h). What only the host side needs is kept beside the machine,
// never in it (running_pc.h's MachineSide).
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/heap_arena.h"
#include "platform/pc/palette.h"
#include "platform/pc/video_memory.h"
#include "platform/pc/virtual_clock.h"

namespace platform {

// The two modes of this PC, by their BIOS numbers (bios_video.h).
enum class VideoMode : std::uint8_t { kText = 0x03, kGraphics = 0x13 };

// The VGA DAC (dac.h): 256 entries of 6-bit red, green and blue, written
// through the index port 3C8h and the data port 3C9h.
struct Dac {
  Palette entries{};
  std::uint8_t write_index = 0;
  int component = 0;  // 0 red, 1 green, 2 blue: the next byte written to 3C9h
  // Red and green wait here for blue: the three bytes load one colour
  // register, so the beam never shows an entry half written.
  std::uint8_t held_red = 0, held_green = 0;
  bool operator==(const Dac&) const = default;
};

// The 80x25 colour text screen of mode 03h with its cursor, as the console
// writes to it (text_screen.h).
struct TextScreen {
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr std::uint8_t kBlank = ' ';
  static constexpr std::uint8_t kNormalAttribute = 0x07;  // light grey on black

  using Cells = std::array<std::uint8_t, kColumns * kRows>;

  Cells characters = Filled(kBlank);
  Cells attributes = Filled(kNormalAttribute);
  int cursor_row = 0;
  int cursor_column = 0;

  static constexpr Cells Filled(std::uint8_t value) {
    Cells cells{};
    cells.fill(value);
    return cells;
  }
};

inline constexpr std::uint8_t kScanEsc = 0x01;
inline constexpr std::uint8_t kScanEnter = 0x1c;
inline constexpr std::uint8_t kScanReleased = 0x80;

// The keyboard controller's data port 60h (keyboard.h): the last scan code
// (set 1) the keyboard sent.
struct Keyboard {
  // The program was started with Enter at the prompt: its release came last.
  std::uint8_t last_scan_code = kScanEnter | kScanReleased;
  std::uint64_t reads = 0;          // reads of port 60h so far
  std::uint64_t esc_from_read = 0;  // 0: off; else this read and later see Esc
};

// What the port logic remembers between accesses (ports.h).
struct PortLatches {
  // Before the first read the retrace counts as set, so a program that
  // starts in the middle of a retrace does not see it begin.
  bool retrace_at_last_read = true;
};

struct TimeOfDay {
  std::uint8_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  auto operator<=>(const TimeOfDay&) const = default;
};

inline constexpr std::uint32_t kTicksPerDay = 0x1800b0;

// The BIOS timer (time_of_day.h): its tick count since midnight at virtual
// time 0.
struct SystemTimer {
  std::uint32_t ticks_at_start = 0;
};

inline constexpr std::uint32_t kDefaultHeapCapacity = 500'000;  // free conventional memory

struct HeapBlock {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

// The language runtime's own memory (runtime.h): the random seed and the
// heap. The heap's bytes are part of the machine; the show holds addresses
// into them, so they lie in an arena that never moves.
struct Runtime {
  std::uint32_t random_seed = 0;
  std::uint32_t heap_in_use = 0;
  HeapArena heap{kDefaultHeapCapacity};
  std::vector<HeapBlock> heap_blocks;  // by offset, first fit
};

enum class PictureError {
  kNone,
  kCannotOpen,  // missing, or not a plain file
  kOldVersion,  // version byte below 5, or no header at all: nothing is drawn
  kNoPalette,   // the pixels are drawn, the target palette stays as it was
};

// What the picture-and-palette unit keeps (picture_unit.h): its target
// palette (768 6-bit components) and the error of the last load.
struct PictureUnit {
  std::array<std::uint8_t, 768> target_palette{};
  PictureError last_error = PictureError::kNone;
};

// The PC's disk is a folder of the host (dos_files.h).
struct DosFiles {
  std::string current_folder;  // a host folder; "": the process's own
  // A file the show opens as `stand_in_name` that the current folder lacks is
  // read from `stand_in_path` instead (an installed copy of the program's data).
  std::string stand_in_name, stand_in_path;
};

// Where the beam is (scanout.h).
struct Scanout {
  std::int64_t frame = 0;
  int next_row = 0;  // the next row of mode 13h to compose
};

// The last time-of-day reading the show made: a reading is traced when it
// differs, so this is part of the machine, traced or not (trace.h).
struct TraceLatch {
  std::optional<TimeOfDay> last_reading;
};

// The program's data segment: its global variables, zero at power-on. Each
// program keeps them in one struct of its own (running_pc.h's ProgramGlobals).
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

}  // namespace platform
