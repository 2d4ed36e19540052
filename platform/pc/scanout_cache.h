// What the beam has drawn, for the host: the runner keeps it beside the
// machine, never in it (running_pc.h), and the scanout (scanout.h) fills it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/pc/machine.h"
#include "platform/pc/palette.h"
#include "platform/pc/picture.h"
#include "platform/pc/virtual_clock.h"

namespace platform {

// What the text picture was drawn from: a screen that has not changed (most
// frames) is not drawn again.
struct TextSource {
  TextScreen screen;
  std::array<DacColour, 64> colours;  // the DAC entries text colours use
  bool cursor_visible;
  bool operator==(const TextSource& other) const {
    return screen.characters == other.screen.characters && screen.attributes == other.screen.attributes &&
           screen.cursor_row == other.screen.cursor_row &&
           screen.cursor_column == other.screen.cursor_column && colours == other.colours &&
           cursor_visible == other.cursor_visible;
  }
};

// Restoring a machine forgets it (Forget), so that every row is composed
// afresh from the restored memory.
struct ScanoutCache {
  // Each picture is made when the beam first draws it, so that a run that
  // never shows one (headless) spares its 256 kB or 1.1 MB; the beam draws
  // on the show's stack, and makes them as the runner's blocks, not the
  // show's (host_heap_watch.h).
  void Forget();

  // Whether the host wants this frame's picture: the runner asks it as each
  // frame begins, so that a picture is composed whole or not at all.
  bool wants_pictures = false;
  Picture graphics_picture;  // made when the beam composes its first row
  Picture text_picture;
  std::optional<TextSource> drawn_text;
  // The DAC's colours as 0xRRGGBB and the entries they were converted from:
  // converted again only when the DAC has changed since. Each conversion
  // gets the next number; 0 is none yet.
  std::array<std::uint32_t, 256> rgb_palette{};
  Palette rgb_palette_source{};
  std::uint64_t rgb_palette_number = 0;
  // What each row of graphics_picture was composed from: its bytes of display
  // memory and the number of the palette. A row whose bytes and palette are
  // as they were is not composed again; most rows of most frames are not.
  std::array<std::uint8_t, kGraphicsWidth * kGraphicsHeight> composed_bytes{};
  std::array<std::uint64_t, kGraphicsHeight> composed_palette_number{};
  // The frame that has just ended, while the runner hands it to the host.
  Nanoseconds frame_end = 0;
  const Picture* finished_picture = nullptr;  // null: not composed
};

}  // namespace platform
