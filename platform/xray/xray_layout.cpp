#include "platform/xray/xray_layout.h"

#include <algorithm>

#include "platform/xray/xray_frame.h"

namespace platform {
namespace {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
// The glyphs grow by one dot for each this many pixels of output height.
constexpr int kHeightPerGlyphScale = 900;
// The facts' lines are this many characters at most.
constexpr int kFactColumns = 36;

// The panels (palette and the two memories, with a label line above each,
// and the facts) laid out in `area`, in whichever of three arrangements
// gives them the largest: a row (the facts beside it or under it), two rows
// (the palette and display memory, then the offscreen buffer) over the
// facts, or a column.
void LayOutPanels(Rect area, int scale, int gap, XrayLayout& layout) {
  const int label = kGlyphHeight * scale;
  // The facts take a third of the height at most, three lines at least.
  const int fact_lines = std::clamp(area.height / (3 * kGlyphHeight * scale), 3, kXrayFactLines);
  const int facts_height = fact_lines * kGlyphHeight * scale;
  const int facts_width = kFactColumns * kGlyphWidth * scale;
  // The palette is unit x unit, each memory 4/3 unit x unit.
  const bool facts_beside_row = area.width - facts_width - gap > area.height * 4;
  const int row_width = facts_beside_row ? area.width - facts_width - gap : area.width;
  const int row_height = facts_beside_row ? area.height : area.height - facts_height - gap;
  const int row_unit = std::min(row_height - label, (row_width - 2 * gap) * 3 / 11);
  const int grid_unit =
      std::min((area.width - gap) * 3 / 7, (area.height - 2 * label - facts_height - 2 * gap) / 2);
  const int column_unit =
      std::min(area.width * 3 / 4, (area.height - facts_height - 3 * label - 3 * gap) * 3 / 11);
  const int unit = std::max({row_unit, grid_unit, column_unit, 0});
  const int x = area.x, y = area.y + label;
  const int memory_width = unit * 4 / 3;
  if (unit == row_unit || unit == 0) {
    layout.palette = {x, y, unit, unit};
    layout.display_memory = {x + unit + gap, y, memory_width, unit};
    layout.offscreen_buffer = {x + unit + memory_width + 2 * gap, y, memory_width, unit};
    layout.facts = facts_beside_row ? Rect{area.x + row_width + gap, area.y, facts_width, area.height}
                                    : Rect{x, y + unit + gap, area.width, facts_height};
  } else if (unit == grid_unit) {
    const int second_row = y + unit + gap + label;
    layout.palette = {x, y, unit, unit};
    layout.display_memory = {x + unit + gap, y, memory_width, unit};
    layout.offscreen_buffer = {x, second_row, memory_width, unit};
    layout.facts = {x, second_row + unit + gap, area.width, facts_height};
  } else {
    layout.palette = {x, y, unit, unit};
    layout.display_memory = {x, y + unit + gap + label, memory_width, unit};
    layout.offscreen_buffer = {x, y + 2 * (unit + gap + label), memory_width, unit};
    const int facts_top = y + 3 * unit + 2 * (gap + label) + gap;
    layout.facts = {x, facts_top, area.width, area.y + area.height - facts_top};
  }
}

}  // namespace

XrayLayout LayOutXray(int width, int height) {
  XrayLayout layout;
  const int scale = std::max(1, height / kHeightPerGlyphScale);
  const int gap = 4 * scale;
  layout.glyph_scale = scale;
  layout.header = {gap, gap, width - 2 * gap, kGlyphHeight * scale};
  const int top = layout.header.y + layout.header.height + gap;
  const int room = height - top - gap;
  // The picture with the strip beside it (a sixteenth of its width, so 17/16
  // of it across) and the blank's band above the strip (49 lines to its 400),
  // at most `across` wide and `down` high.
  const auto picture_height_within = [&](int across, int down) {
    return std::min(down * kVisibleBeamLines / kBeamLines, (across - 3 * gap) * 3 * 16 / (4 * 17));
  };
  // Beside the panels in two thirds of the width; above them, in three fifths
  // of the height, when beside it would be less than half the height.
  int picture_height = picture_height_within(width * 2 / 3, room);
  layout.folded = picture_height < room / 2;
  if (layout.folded) picture_height = picture_height_within(width, room * 3 / 5);
  picture_height = std::max(picture_height, 0);
  const int picture_width = picture_height * 4 / 3;
  const int blank_height = picture_height * -kFirstBeamLine / kVisibleBeamLines;
  const int strip_width = std::max(4, picture_width / 16);
  layout.blank = {gap, top, strip_width, blank_height};
  layout.strip = {gap, top + blank_height, strip_width, picture_height};
  layout.picture = {gap + strip_width + gap, top + blank_height, picture_width, picture_height};
  const int used_right = layout.picture.x + picture_width + 2 * gap;
  const int used_bottom = layout.picture.y + picture_height + gap;
  const Rect panels = layout.folded ? Rect{gap, used_bottom, width - 2 * gap, height - used_bottom - gap}
                                    : Rect{used_right, top, width - used_right - gap, room};
  LayOutPanels(panels, scale, gap, layout);
  return layout;
}

}  // namespace platform
