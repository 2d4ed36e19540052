#include "platform/xray/xray_drawing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/pc/text_font.h"
#include "platform/xray/xray_text.h"

namespace platform {
namespace {

constexpr std::uint32_t kBackground = 0x14181e;
constexpr std::uint32_t kPanel = 0x262c34;  // behind a panel's empty parts
constexpr std::uint32_t kInk = 0xe8e8e8;
constexpr std::uint32_t kDimInk = 0x9aa4b0;
constexpr std::uint32_t kMark = 0xffffff;
constexpr std::uint32_t kCountBar = 0xffc040;
// A line of the beam takes 31.8 us and an entry three port writes at least,
// a microsecond each: no line has more writes than this.
constexpr int kMostWritesPerLine = 11;
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;

void Fill(Picture& out, Rect area, std::uint32_t colour) {
  const int left = std::max(area.x, 0), right = std::min(area.x + area.width, out.width);
  const int top = std::max(area.y, 0), bottom = std::min(area.y + area.height, out.height);
  for (int y = top; y < bottom; ++y) {
    std::fill(out.pixels.begin() + y * out.width + left, out.pixels.begin() + y * out.width + right, colour);
  }
}

// `text` from (x, y) on, cut at `width` pixels.
void Write(Picture& out, int x, int y, int width, const std::string& text, int scale, std::uint32_t ink) {
  const int columns = std::min(static_cast<int>(text.size()), width / (kGlyphWidth * scale));
  for (int column = 0; column < columns; ++column) {
    const auto& glyph = kTextFont[static_cast<unsigned char>(text[column])];
    for (int dy = 0; dy < kGlyphHeight * scale; ++dy) {
      const int row = y + dy;
      if (row < 0 || row >= out.height) continue;
      for (int dx = 0; dx < kGlyphWidth * scale; ++dx) {
        const int at = x + column * kGlyphWidth * scale + dx;
        if (at < 0 || at >= out.width) continue;
        if (glyph[dy / scale] & (0x80 >> (dx / scale))) out.pixels[row * out.width + at] = ink;
      }
    }
  }
}

// Each pixel of `area` the colour of the dot of a width x height source it
// falls on, `colour_of(index)` giving the dot's colour. The dot columns are
// worked out once for all rows.
template <typename ColourOf>
void DrawScaled(Picture& out, Rect area, int width, int height, ColourOf colour_of) {
  const int left = std::max(area.x, 0), right = std::min(area.x + area.width, out.width);
  if (area.height <= 0 || left >= right) return;
  std::vector<int> columns(static_cast<std::size_t>(right - left));
  for (int x = left; x < right; ++x) columns[x - left] = (x - area.x) * width / area.width;
  for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, out.height); ++y) {
    const int source_row = (y - area.y) * height / area.height * width;
    std::uint32_t* row = &out.pixels[static_cast<std::size_t>(y) * out.width + left];
    for (std::size_t i = 0; i < columns.size(); ++i) row[i] = colour_of(source_row + columns[i]);
  }
}

void DrawScreenBytes(Picture& out, Rect area, const std::array<std::uint8_t, kScreenBytes>& bytes,
                     const Palette& palette) {
  DrawScaled(out, area, kGraphicsWidth, kGraphicsHeight,
             [&](int i) { return ToRgb(palette[bytes[static_cast<std::size_t>(i)]]); });
}

// Above the panel, as wide as it.
void Label(Picture& out, Rect panel, const std::string& text, int scale) {
  Write(out, panel.x, panel.y - kGlyphHeight * scale, panel.width, text, scale, kDimInk);
}

// 16 rows of 16 swatches; an entry written during the frame is framed in
// white with black inside.
void DrawPalette(Picture& out, Rect area, const XrayFrame& xray) {
  Fill(out, area, kPanel);
  if (area.width < 16) return;
  for (int entry = 0; entry < 256; ++entry) {
    const int x0 = area.x + entry % 16 * area.width / 16, x1 = area.x + (entry % 16 + 1) * area.width / 16;
    const int y0 = area.y + entry / 16 * area.height / 16, y1 = area.y + (entry / 16 + 1) * area.height / 16;
    const Rect swatch{x0, y0, x1 - x0, y1 - y0};
    if (!xray.written[entry]) {
      Fill(out, {swatch.x + 1, swatch.y + 1, swatch.width - 2, swatch.height - 2},
           ToRgb(xray.palette[entry]));
      continue;
    }
    Fill(out, swatch, kMark);
    Fill(out, {swatch.x + 1, swatch.y + 1, swatch.width - 2, swatch.height - 2}, 0);
    Fill(out, {swatch.x + 2, swatch.y + 2, swatch.width - 4, swatch.height - 4}, ToRgb(xray.palette[entry]));
  }
}

// Each row of the strip covers some of the beam's lines (from `first_line`,
// counted as XrayFrame::lines is): the left half in the colour the last of
// their writes gave, the right half a bar as long as their writes are many.
void DrawStrip(Picture& out, Rect area, const XrayFrame& xray, int first_line, int lines) {
  Fill(out, area, kPanel);
  if (area.height <= 0) return;
  const int half = area.width / 2;
  for (int y = 0; y < area.height; ++y) {
    const int from = first_line + y * lines / area.height;
    const int to = std::max(from + 1, first_line + (y + 1) * lines / area.height);
    int writes = 0;
    std::optional<DacColour> last;
    for (int line = from; line < to; ++line) {
      writes += xray.lines[line].writes;
      if (xray.lines[line].writes > 0) last = xray.lines[line].last_colour;
    }
    if (!last) continue;
    Fill(out, {area.x, area.y + y, half, 1}, ToRgb(*last));
    const int bar =
        std::min(area.width - half, (area.width - half) * writes / ((to - from) * kMostWritesPerLine) + 1);
    Fill(out, {area.x + half, area.y + y, bar, 1}, kCountBar);
  }
}

}  // namespace

void DrawXray(const XrayFrame& xray, const Picture& beam, Picture& out) {
  const XrayLayout layout = LayOutXray(out.width, out.height);
  const int scale = layout.glyph_scale;
  std::fill(out.pixels.begin(), out.pixels.end(), kBackground);
  // At the right: a player's messages go at the top left.
  const std::string header = XrayHeader(xray);
  const int header_width =
      std::min(layout.header.width, static_cast<int>(header.size()) * kGlyphWidth * scale);
  Write(out, layout.header.x + layout.header.width - header_width, layout.header.y, header_width, header,
        scale, kInk);

  DrawScaled(out, layout.picture, beam.width, beam.height,
             [&](int i) { return beam.pixels[static_cast<std::size_t>(i)]; });
  DrawStrip(out, layout.blank, xray, 0, -kFirstBeamLine);
  DrawStrip(out, layout.strip, xray, -kFirstBeamLine, kVisibleBeamLines);

  Label(out, layout.palette, "palette", scale);
  DrawPalette(out, layout.palette, xray);
  Label(out, layout.display_memory, "display memory A000h", scale);
  DrawScreenBytes(out, layout.display_memory, xray.display_memory, xray.palette);
  Label(out, layout.offscreen_buffer, xray.offscreen_buffer ? "offscreen buffer" : "no offscreen buffer",
        scale);
  if (xray.offscreen_buffer) {
    DrawScreenBytes(out, layout.offscreen_buffer, *xray.offscreen_buffer, xray.palette);
  } else {
    Fill(out, layout.offscreen_buffer, kPanel);
  }

  const std::vector<std::string> facts = XrayFacts(xray);
  for (std::size_t i = 0; i < facts.size(); ++i) {
    const int y = layout.facts.y + static_cast<int>(i) * kGlyphHeight * scale;
    if (y + kGlyphHeight * scale > layout.facts.y + layout.facts.height) break;
    Write(out, layout.facts.x, y, layout.facts.width, facts[i], scale, kInk);
  }
}

}  // namespace platform
