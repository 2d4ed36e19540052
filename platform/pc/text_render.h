// Draws the 80x25 text screen as the VGA shows it in mode 03h: 9x16 cells,
// the ninth column blank except for the line-drawing characters.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/machine.h"
#include "platform/pc/picture.h"

namespace platform {

// The 16 text colours as 0xRRGGBB: the attribute controller's map from text
// colours to DAC entries, through the DAC as it stands.
using TextColours = std::array<std::uint32_t, 16>;
TextColours CurrentTextColours();

void RenderTextScreen(Picture& picture, bool cursor_visible);

// The cursor blinks with a period of 16 frames, on for the first 8.
constexpr bool CursorVisibleInFrame(std::int64_t frame) { return frame % 16 < 8; }

// Draws one cell of `text` into `picture` (720x400, as RenderTextScreen
// leaves it), with the cursor over it or not: a host keeps a held screen's
// cursor blinking so.
void RenderTextCell(Picture& picture, const TextScreen& text, const TextColours& colours, int row, int column,
                    bool cursor_here);

}  // namespace platform
