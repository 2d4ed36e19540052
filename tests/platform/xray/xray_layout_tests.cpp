// The x-ray view's layout at the sizes people use: a window, full screens,
// a phone held either way, the smallest window and large recordings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xray/xray_layout.h"

namespace platform {
namespace {

bool Inside(Rect inner, int width, int height) {
  return inner.x >= 0 && inner.y >= 0 && inner.x + inner.width <= width && inner.y + inner.height <= height;
}

bool Overlap(Rect a, Rect b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(XrayLayoutTest, PanelsFitBesideThePictureOrFoldUnderItWithoutOverlapping) {
  const struct {
    int width, height;
    bool folded;
  } cases[] = {
      {960, 720, false}, {1280, 720, false}, {1920, 1080, false}, {3840, 2160, false},
      {320, 240, false}, {640, 480, false},  {844, 390, false},   {390, 844, true},
      {800, 1000, true}, {720, 1280, true},  {1080, 1920, true},
  };
  for (const auto& c : cases) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const XrayLayout layout = LayOutXray(c.width, c.height);
    EXPECT_EQ(layout.folded, c.folded) << size;
    const std::vector<std::pair<const char*, Rect>> panels = {{"header", layout.header},
                                                              {"picture", layout.picture},
                                                              {"blank", layout.blank},
                                                              {"strip", layout.strip},
                                                              {"palette", layout.palette},
                                                              {"display memory", layout.display_memory},
                                                              {"offscreen", layout.offscreen_buffer},
                                                              {"facts", layout.facts}};
    for (std::size_t i = 0; i < panels.size(); ++i) {
      EXPECT_TRUE(Inside(panels[i].second, c.width, c.height)) << size << " " << panels[i].first;
      for (std::size_t j = i + 1; j < panels.size(); ++j) {
        EXPECT_FALSE(Overlap(panels[i].second, panels[j].second))
            << size << " " << panels[i].first << " and " << panels[j].first;
      }
    }
    // The picture 4:3, as large as a third of the output's area at least
    // beside, a fifth folded; the strip its height, beside it, the blank
    // right above the strip; the palette square.
    EXPECT_NEAR(layout.picture.width * 3, layout.picture.height * 4, 4) << size;
    EXPECT_GE(5 * layout.picture.width * layout.picture.height, c.width * c.height * (c.folded ? 1 : 1.5))
        << size;
    EXPECT_EQ(layout.strip.height, layout.picture.height) << size;
    EXPECT_EQ(layout.strip.y, layout.picture.y) << size;
    EXPECT_EQ(layout.blank.y + layout.blank.height, layout.strip.y) << size;
    EXPECT_EQ(layout.palette.width, layout.palette.height) << size;
    // A dot a swatch in the smallest window; more at the sizes people use.
    EXPECT_GE(layout.palette.width, c.height >= 390 ? 64 : 16) << size;
    // Three lines of facts at least: the heap, the keyboard, the DAC.
    EXPECT_GE(layout.facts.height, 3 * 16 * layout.glyph_scale) << size;
  }
}

}  // namespace
}  // namespace platform
