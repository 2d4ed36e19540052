#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host_support/picture_fit.h"
#include "platform/recorder/progress_bar.h"
#include "platform/window/screenshot.h"
#include "tests/platform/recorder/decoded_video.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct FitCase {
  int width, height;          // the surface
  int picture_w, picture_h;   // for whole dots
  Rect four_by_three, whole;  // expected
};

TEST(PictureFitTest, KeepsTheShapeInAnyWindow) {
  const FitCase cases[] = {
      {960, 720, 320, 200, {0, 0, 960, 720}, {0, 60, 960, 600}},             // 3x3 dots
      {1920, 1080, 320, 200, {240, 0, 1440, 1080}, {320, 40, 1280, 1000}},   // 4x5
      {1600, 1200, 320, 200, {0, 0, 1600, 1200}, {0, 0, 1600, 1200}},        // 5x6: exact
      {800, 1000, 320, 200, {0, 200, 800, 600}, {80, 300, 640, 400}},        // tall window: 2x2
      {2160, 1600, 720, 400, {0, 0, 2133, 1599}, {0, 0, 2160, 1600}},        // text: 3x4
      {300, 200, 320, 200, {17, 0, 266, 199}, {17, 0, 266, 199}},            // too small for whole dots
      {3840, 2160, 320, 200, {480, 0, 2880, 2160}, {640, 80, 2560, 2000}},   // 4K: 8x10, not 5x6
      {3840, 2160, 720, 400, {480, 0, 2880, 2160}, {840, 280, 2160, 1600}},  // text: 3x4
      // Text where no whole dots come near 4:3: 1x1 is nearer than 1x2.
      {1280, 1000, 720, 400, {0, 20, 1280, 960}, {280, 300, 720, 400}},
  };
  for (const FitCase& c : cases) {
    const Rect fit = FitFourByThree(c.width, c.height);
    const Rect whole = FitWholeDots(c.width, c.height, c.picture_w, c.picture_h);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(fit.width, c.four_by_three.width);
    EXPECT_EQ(fit.height, c.four_by_three.height);
    EXPECT_EQ(fit.x, (c.width - fit.width) / 2);
    EXPECT_EQ(fit.y, (c.height - fit.height) / 2);
    EXPECT_EQ(whole.width, c.whole.width);
    EXPECT_EQ(whole.height, c.whole.height);
    EXPECT_EQ(whole.x, c.whole.x);
    EXPECT_EQ(whole.y, c.whole.y);
  }
}

// The first window for whole dots: 5x6 where the display holds it, else 4x5,
// else none (the usual window), never a window larger than the display.
TEST(PictureFitTest, FirstWindowForWholeDotsIsNearFourByThree) {
  const struct {
    int width, height;
    std::optional<Rect> window;
  } cases[] = {
      {1920, 1200, Rect{0, 0, 1600, 1200}},
      {2560, 1440, Rect{0, 0, 1920, 1400}},
      {1920, 1080, Rect{0, 0, 1280, 1000}},
      {1280, 1024, Rect{0, 0, 1280, 1000}},
      {1366, 768, std::nullopt},
      {1000, 1200, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WholeDotsWindow(c.width, c.height), c.window) << c.width << "x" << c.height;
  }
}

// Sharp scaling: at whole multiples it is the nearest drawing; at 3.6 times
// every dot shows as much light as the next (3.6 pixels' worth, its edges
// blended), where the nearest drawing makes some 3 pixels and some 4; a
// band of rows is drawn as the whole drawing has it.
TEST(PictureFitTest, SharpScalingGivesEveryDotTheSameWidth) {
  const auto drawn = [](const Picture& source, Rect target, int width, int height, bool sharp) {
    Picture frame;
    frame.Resize(width, height);
    (sharp ? DrawSharpRows : DrawNearestRows)(source, target, frame.pixels.data(), width, width, 0, height);
    return frame;
  };
  Picture source;
  source.Resize(10, 5);
  for (std::uint32_t i = 0; i < 50; ++i) source.pixels[i] = 0x010203u * i;
  for (const Rect target : {Rect{0, 0, 30, 15}, Rect{2, 1, 20, 10}, Rect{0, 0, 10, 5}}) {
    EXPECT_EQ(drawn(source, target, 32, 16, true).pixels, drawn(source, target, 32, 16, false).pixels)
        << target.width << "x" << target.height;
  }
  // One white dot at a time in a black row: its light over the row.
  const int dots = 10, wide = 36;  // 3.6 pixels a dot
  for (const bool sharp : {true, false}) {
    double worst = 0;
    for (int dot = 0; dot < dots; ++dot) {
      Picture row;
      row.Resize(dots, 1);
      row.pixels[dot] = 0xffffff;
      const Picture frame = drawn(row, {0, 0, wide, 1}, wide, 1, sharp);
      double light = 0;
      for (const std::uint32_t pixel : frame.pixels) light += (pixel & 0xff) / 255.0;
      worst = std::max(worst, std::abs(light - 3.6));
    }
    if (sharp) {
      EXPECT_LT(worst, 0.25);
    } else {
      EXPECT_GT(worst, 0.25);  // the fault sharp scaling mends
    }
  }
  // A band of the output drawn alone equals the whole drawing there.
  const Rect target{3, 2, 36, 18};
  const Picture whole = drawn(source, target, 42, 22, true);
  Picture band;
  band.Resize(42, 22);
  DrawSharpRows(source, target, band.pixels.data(), 42, 42, 7, 13);
  for (int y = 7; y < 13; ++y) {
    EXPECT_TRUE(std::equal(&band.pixels[y * 42], &band.pixels[y * 42 + 42], &whole.pixels[y * 42]))
        << "row " << y;
  }
}

// Drawn into a frame that still holds something else: outside the target it
// is black, inside each pixel is the dot it falls on.
TEST(PictureFitTest, DrawsNearestDotsInTheTargetAndBlackAroundIt) {
  Picture source;
  source.Resize(4, 2);
  for (std::uint32_t i = 0; i < 8; ++i) source.pixels[i] = 0x100 + i;
  for (const Rect target : {Rect{0, 0, 12, 6}, Rect{2, 0, 8, 6}, Rect{0, 1, 12, 4}, Rect{3, 2, 5, 3}}) {
    Picture frame;
    frame.Resize(12, 6);
    std::fill(frame.pixels.begin(), frame.pixels.end(), 0xabcdefu);
    DrawNearest(source, target, frame);
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const bool inside =
            x >= target.x && x < target.x + target.width && y >= target.y && y < target.y + target.height;
        const std::uint32_t expected =
            inside ? source.pixels[(y - target.y) * 2 / target.height * 4 + (x - target.x) * 4 / target.width]
                   : 0u;
        ASSERT_EQ(frame.pixels[y * frame.width + x], expected)
            << x << "," << y << " in " << target.width << "x" << target.height << "+" << target.x << "+"
            << target.y;
      }
    }
  }
}

// A band of rows drawn alone is those rows of the whole drawing, the rows
// around it untouched: a window draws only the rows whose dots changed.
TEST(PictureFitTest, DrawsABandOfRowsAsTheWholeDrawingHasThem) {
  Picture source;
  source.Resize(4, 3);
  for (std::uint32_t i = 0; i < 12; ++i) source.pixels[i] = 0x100 + i;
  const Rect target{1, 2, 10, 7};
  constexpr int kWidth = 12, kHeight = 11, kStride = 14;
  std::vector<std::uint32_t> whole(kStride * kHeight, 0xabcdefu);
  DrawNearestRows(source, target, whole.data(), kWidth, kStride, 0, kHeight);
  struct Band {
    int top, bottom;
  } bands[] = {{0, 11}, {0, 2}, {2, 3}, {3, 5}, {4, 9}, {8, 11}, {5, 5}};
  for (const Band band : bands) {
    std::vector<std::uint32_t> pixels(kStride * kHeight, 0xabcdefu);
    DrawNearestRows(source, target, pixels.data(), kWidth, kStride, band.top, band.bottom);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kStride; ++x) {
        const bool drawn = y >= band.top && y < band.bottom && x < kWidth;
        ASSERT_EQ(pixels[y * kStride + x], drawn ? whole[y * kStride + x] : 0xabcdefu)
            << x << "," << y << " in rows " << band.top << " to " << band.bottom;
      }
    }
  }
}

TEST(ProgressBarTest, ShowsTheShareOfTheShowDone) {
  constexpr Nanoseconds kSecond = 1'000'000'000;
  struct Case {
    Nanoseconds done, total;
    const char* line;
  } cases[] = {
      {0, 10 * kSecond, "rec  [------------------------------]   0%  0.0 s of 10.0 s"},
      {5 * kSecond, 10 * kSecond, "rec  [###############---------------]  50%  5.0 s of 10.0 s"},
      {12 * kSecond, 10 * kSecond, "rec  [##############################] 100%  12.0 s of 10.0 s"},
      {3 * kSecond / 2, 0, "rec  1.5 s"},  // no expected total
  };
  for (const Case& c : cases) EXPECT_EQ(ProgressBar::Line("rec", c.done, c.total), c.line);
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = scratch_.path(); }

  Picture Decode(const std::string& path) {
    std::string error;
    auto video = testing::DecodeVideo(path, &error);
    EXPECT_EQ(video.frames.size(), 1u) << error;
    return video.frames.empty() ? Picture{} : video.frames[0];
  }

  testing_support::ScratchFolder scratch_{"screenshot_test"};
  std::string dir_;
};

Picture Pattern(int width, int height) {
  Picture picture;
  picture.Resize(width, height);
  for (int i = 0; i < width * height; ++i) picture.pixels[i] = (i * 2654435761u) & 0xffffff;
  return picture;
}

TEST_F(ScreenshotTest, SavesTheRawPictureAndA4By3OneUnderNewNames) {
  const std::string prefix = dir_ + "/shot-0-40-5-f2840";
  std::ofstream(prefix + ".png") << "taken";  // an earlier shot
  struct Case {
    int width, height;
    int dot_width, dot_height;  // in the 1600x1200 shot, where whole
  } cases[] = {{320, 200, 5, 6}, {720, 400, 0, 3}};
  std::vector<std::string> all;
  for (const Case& c : cases) {
    const Picture shown = Pattern(c.width, c.height);
    std::string error;
    const auto names = SaveScreenshots(shown, prefix, &error);
    ASSERT_EQ(names.size(), 2u) << error;
    all.insert(all.end(), names.begin(), names.end());
    EXPECT_EQ(Decode(names[0]).pixels, shown.pixels);
    const Picture aspect = Decode(names[1]);
    ASSERT_EQ(aspect.width, 1600);
    ASSERT_EQ(aspect.height, 1200);
    for (int y = 0; y < 1200; ++y) {
      for (int x = 0; x < 1600; ++x) {
        const int source_x = c.dot_width ? x / c.dot_width : x * c.width / 1600;
        ASSERT_EQ(aspect.pixels[y * 1600 + x], shown.pixels[(y / c.dot_height) * c.width + source_x])
            << x << "," << y;
      }
    }
  }
  const std::vector<std::string> expected = {prefix + "-2.png", prefix + "-2-4x3.png", prefix + "-3.png",
                                             prefix + "-3-4x3.png"};
  EXPECT_EQ(all, expected);
  EXPECT_EQ(std::ifstream(prefix + ".png").get(), 't') << "an earlier shot was overwritten";
}

}  // namespace
}  // namespace platform
