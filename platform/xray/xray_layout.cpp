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
constexpr int kFactColumns = 34;

// The panels (palette and the two memories, with a label line above each,
// and the facts) laid out in `area`: in a row when it is wider than tall,
// else in a column.
void LayOutPanels(Rect area, int scale, int gap, XrayLayout& layout) {
  const int label = kGlyphHeight * scale;
  // The facts take a third of the height at most, three lines at least.
  const int fact_lines = std::clamp(area.height / (3 * kGlyphHeight * scale), 3, kXrayFactLines);
  const int facts_height = fact_lines * kGlyphHeight * scale;
  const int facts_width = kFactColumns * kGlyphWidth * scale;
  if (area.width > area.height) {
    // A row: palette (u x u), memories (4u/3 x u) each, facts to the right
    // when they fit there, else under the row.
    const bool facts_beside = area.width - facts_width - gap > area.height * 4;
    const int row_width = facts_beside ? area.width - facts_width - gap : area.width;
    const int row_height = facts_beside ? area.height : area.height - facts_height - gap;
    const int unit = std::max(0, std::min(row_height - label, (row_width - 2 * gap) * 3 / 11));
    int x = area.x;
    const int y = area.y + label;
    layout.palette = {x, y, unit, unit};
    x += unit + gap;
    layout.display_memory = {x, y, unit * 4 / 3, unit};
    x += unit * 4 / 3 + gap;
    layout.offscreen_buffer = {x, y, unit * 4 / 3, unit};
    layout.facts = facts_beside ? Rect{area.x + row_width + gap, area.y, facts_width, area.height}
                                : Rect{area.x, y + unit + gap, area.width, facts_height};
    return;
  }
  // A column: the palette and the memories one under another, the facts
  // last.
  const int stacked = area.height - facts_height - 3 * label - 3 * gap;
  const int unit = std::max(0, std::min(area.width * 3 / 4, stacked * 3 / 11));
  int y = area.y + label;
  layout.palette = {area.x, y, unit, unit};
  y += unit + gap + label;
  layout.display_memory = {area.x, y, unit * 4 / 3, unit};
  y += unit + gap + label;
  layout.offscreen_buffer = {area.x, y, unit * 4 / 3, unit};
  y += unit + gap;
  layout.facts = {area.x, y, area.width, area.y + area.height - y};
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
  // The picture, the blank's band above the strip, the strip a sixteenth of
  // the picture's width: beside the panels when they keep a third of the
  // width at least, else above them.
  const auto picture_height_for = [&](int picture_room_height) {
    return picture_room_height * kVisibleBeamLines / kBeamLines;
  };
  const int beside_width = width * 2 / 3;
  int picture_height = std::min(picture_height_for(room), (beside_width - 3 * gap) * 3 * 16 / (4 * 17));
  layout.folded = picture_height < room / 2;
  if (layout.folded) {
    picture_height = std::min(picture_height_for(room * 3 / 5), (width - 3 * gap) * 3 * 16 / (4 * 17));
  }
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
