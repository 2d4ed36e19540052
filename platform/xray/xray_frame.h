// What the x-ray view shows of one frame, taken from the machine as the frame
// left it and the frame's own events (platform/pc/frame_events.h), and kept
// as a value: a paused player shows it again at any size without the PC.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/frame_events.h"
#include "platform/pc/host.h"
#include "platform/pc/machine.h"
#include "platform/pc/palette.h"
#include "platform/pc/picture.h"
#include "platform/pc/video_memory.h"
#include "platform/pc/virtual_clock.h"

namespace platform {

// The beam's lines a frame's events fall on: the 49 lines of the blank after
// the frame before (-49..-1), then the 400 visible ones.
inline constexpr int kFirstBeamLine = -49;
inline constexpr int kVisibleBeamLines = 400;
inline constexpr int kBeamLines = kVisibleBeamLines - kFirstBeamLine;

// The DAC writes while the beam drew one line.
struct BeamLineWrites {
  int writes = 0;
  std::bitset<256> entries;  // the entries written
  DacColour last_colour;     // the colour the last write gave
};

// A heap block of a screen's size, shown as a screen (intro's offscreen
// buffer).
inline constexpr std::uint32_t kScreenBytes = kGraphicsWidth * kGraphicsHeight;

struct XrayFrame {
  std::int64_t frame = 0;  // counted from power-on
  Nanoseconds at = 0;      // the end of its visible lines
  std::string chapter;     // empty before the first
  VideoMode video_mode = VideoMode::kText;
  Palette palette{};  // as the frame left it
  bool events_gathered = false;
  std::bitset<256> written;                        // the entries written during the frame
  std::array<BeamLineWrites, kBeamLines> lines{};  // by line - kFirstBeamLine
  int dac_writes = 0;
  std::vector<PortUse> ports;                               // in the order first used
  std::array<std::uint8_t, kScreenBytes> display_memory{};  // its shown part
  // The first heap block of a screen's size, if there is one.
  std::optional<std::array<std::uint8_t, kScreenBytes>> offscreen_buffer;
  std::uint32_t heap_in_use = 0, heap_capacity = 0;
  std::size_t heap_blocks = 0;
  std::uint8_t last_scan_code = 0;
  std::uint64_t keyboard_reads = 0;
};

// The x-ray of frame `frame`, which ended at `at` in chapter `chapter`, from
// what the runner handed with it (`screen.machine`, and `screen.events` when
// gathered).
XrayFrame TakeXray(const Screen& screen, std::int64_t frame, Nanoseconds at, std::string chapter);

}  // namespace platform
