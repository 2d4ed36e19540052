#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "platform/recorder/frame_sink.h"
#include "platform/recorder/yuv_conversion.h"

namespace platform {
namespace {

// A picture of `colours` colours, steps of `step` apart, at random.
Picture Noise(std::mt19937& random, int width, int height, unsigned colours, std::uint32_t step) {
  Picture picture;
  picture.Resize(width, height);
  for (std::uint32_t& dot : picture.pixels) dot = static_cast<std::uint32_t>(random() % colours) * step;
  return picture;
}

struct ColourCase {
  YuvMatrix matrix;
  std::uint32_t colour;
  int y, u, v;
};

// The standards' own values for black, white and the primaries.
TEST(YuvConversionTest, GivesEachMatrixItsValues) {
  const ColourCase cases[] = {
      {YuvMatrix::kBt601, 0x000000, 16, 128, 128},  {YuvMatrix::kBt601, 0xffffff, 235, 128, 128},
      {YuvMatrix::kBt601, 0xff0000, 81, 90, 240},   {YuvMatrix::kBt601, 0x00ff00, 145, 54, 34},
      {YuvMatrix::kBt601, 0x0000ff, 41, 240, 110},  {YuvMatrix::kBt709, 0x000000, 16, 128, 128},
      {YuvMatrix::kBt709, 0xffffff, 235, 128, 128}, {YuvMatrix::kBt709, 0xff0000, 63, 102, 240},
      {YuvMatrix::kBt709, 0x00ff00, 173, 42, 26},   {YuvMatrix::kBt709, 0x0000ff, 32, 240, 118},
  };
  for (const ColourCase& c : cases) {
    const YuvConverter::Yuv yuv = YuvConverter(c.matrix).Of(c.colour);
    EXPECT_EQ(std::vector<int>({yuv.y, yuv.u, yuv.v}), std::vector<int>({c.y, c.u, c.v}))
        << std::hex << c.colour;
  }
}

TEST(YuvConversionTest, HighDefinitionSizesTakeBt709) {
  EXPECT_EQ(MatrixForSize(640, 480), YuvMatrix::kBt601);
  EXPECT_EQ(MatrixForSize(960, 720), YuvMatrix::kBt709);
  EXPECT_EQ(MatrixForSize(1280, 540), YuvMatrix::kBt709);
}

// Runs filled, rows copied and chroma shared by equal dots give what each
// dot worked out on its own gives: pictures of runs and repeated rows, of
// noise, and of both.
TEST(YuvConversionTest, MatchesEveryDotWorkedOutAlone) {
  std::mt19937 random(5);
  auto scaled = [&](int width, int height, int across, int down, int colours) {
    Picture picture;
    picture.Resize(width, height);
    std::vector<std::uint32_t> dots(static_cast<std::size_t>(width / across + 1) * (height / down + 1));
    for (std::uint32_t& dot : dots) dot = static_cast<std::uint32_t>(random() % colours) * 0x0f1e2du;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        picture.pixels[static_cast<std::size_t>(y) * width + x] =
            dots[static_cast<std::size_t>(y / down) * (width / across + 1) + x / across] & 0xffffff;
      }
    }
    return picture;
  };
  const Picture pictures[] = {scaled(96, 72, 3, 3, 7), scaled(96, 72, 1, 1, 256), scaled(90, 64, 5, 7, 40),
                              scaled(64, 48, 2, 1, 3)};
  for (const Picture& picture : pictures) {
    const YuvConverter alone(YuvMatrix::kBt709);
    YuvConverter converter(YuvMatrix::kBt709);
    const int cw = picture.width / 2;
    std::vector<std::uint8_t> y(picture.pixels.size()), u(picture.pixels.size() / 4), v(u.size());
    converter.Convert(picture, {y.data(), picture.width, u.data(), v.data(), cw});
    for (int row = 0; row < picture.height; ++row) {
      for (int x = 0; x < picture.width; ++x) {
        const std::size_t at = static_cast<std::size_t>(row) * picture.width + x;
        ASSERT_EQ(y[at], alone.Of(picture.pixels[at]).y) << x << "," << row;
      }
    }
    for (int cy = 0; cy < picture.height / 2; ++cy) {
      for (int cx = 0; cx < cw; ++cx) {
        int u_sum = 2, v_sum = 2;
        for (const int dy : {0, 1}) {
          for (const int dx : {0, 1}) {
            const auto yuv =
                alone.Of(picture.pixels[static_cast<std::size_t>(2 * cy + dy) * picture.width + 2 * cx + dx]);
            u_sum += yuv.u;
            v_sum += yuv.v;
          }
        }
        ASSERT_EQ(u[static_cast<std::size_t>(cy) * cw + cx], u_sum / 4) << cx << "," << cy;
        ASSERT_EQ(v[static_cast<std::size_t>(cy) * cw + cx], v_sum / 4) << cx << "," << cy;
      }
    }
  }
}

// Converting the screen's picture as fitted into the frame gives the planes
// of the frame drawn whole: graphics and text, letterboxed and pillarboxed,
// scaled up and down.
TEST(YuvConversionTest, AFittedPictureGivesThePlanesOfTheFrameDrawn) {
  std::mt19937 random(9);
  auto noise = [&](int width, int height) { return Noise(random, width, height, 16, 0x110905u); };
  struct FitCase {
    Picture source;
    int width, height;
  };
  const FitCase cases[] = {{noise(320, 200), 960, 720},  {noise(320, 200), 640, 360},
                           {noise(720, 400), 800, 800},  {noise(320, 200), 64, 48},
                           {noise(720, 400), 1280, 720}, {noise(320, 200), 100, 200}};
  for (const FitCase& c : cases) {
    const Rect target = FitFourByThree(c.width, c.height);
    Picture frame;
    frame.Resize(c.width, c.height);
    DrawNearest(c.source, target, frame);
    const std::size_t luma = frame.pixels.size();
    std::vector<std::uint8_t> whole(luma + luma / 2), fitted(whole.size());
    auto planes = [&](std::vector<std::uint8_t>& bytes) {
      return YuvPlanes{bytes.data(), c.width, bytes.data() + luma, bytes.data() + luma + luma / 4,
                       c.width / 2};
    };
    YuvConverter(YuvMatrix::kBt709).Convert(frame, planes(whole));
    YuvConverter(YuvMatrix::kBt709).ConvertFitted(c.source, target, c.width, c.height, planes(fitted));
    EXPECT_TRUE(fitted == whole) << c.width << "x" << c.height;
  }
}

// Planes converted again, each time over what they held a few frames
// before, in only the rows whose dots changed, give the planes converted
// afresh: rows changed, changed back, made like the row above, the same
// picture again, and the screen switching between graphics and text.
TEST(YuvConversionTest, PlanesConvertedAgainGiveTheFreshPlanes) {
  std::mt19937 random(13);
  auto noise = [&](int width, int height) { return Noise(random, width, height, 6, 0x2a1533u); };
  auto row = [](Picture& picture, int y) {
    return picture.pixels.begin() + std::ptrdiff_t{y} * picture.width;
  };
  // Each step makes the next screen from the one before.
  using Step = std::function<void(Picture&)>;
  const Picture graphics = noise(320, 200);
  const Picture text = noise(720, 400);
  const Step steps[] = {
      [&](Picture& p) { p = graphics; },
      [&](Picture& p) { p.pixels[5 * 320 + 7] ^= 0x102030; },
      [&](Picture& p) { p.pixels[5 * 320 + 7] ^= 0x102030; },
      [&](Picture& p) { std::copy_n(row(p, 40), 320 * 3, row(p, 41)); },
      [&](Picture& p) { std::fill_n(row(p, 100), 320 * 50, 0x00ff00u); },
      [&](Picture&) {},
      [&](Picture& p) { std::copy_n(row(p, 198), 320, row(p, 199)); },
      [&](Picture& p) { p = noise(320, 200); },
      [&](Picture& p) { p = text; },
      [&](Picture& p) { p.pixels[399 * 720] = 0xffffff; },
      [&](Picture& p) { p = graphics; },
  };
  const FrameSize sizes[] = {{960, 720}, {640, 360}, {100, 200}, {1280, 720}};
  for (const FrameSize& size : sizes) {
    const int width = size.width;
    const int height = size.height;
    const Rect target = FitFourByThree(width, height);
    const std::size_t luma = static_cast<std::size_t>(width) * height;
    auto planes = [&](std::vector<std::uint8_t>& bytes) {
      return YuvPlanes{bytes.data(), width, bytes.data() + luma, bytes.data() + luma + luma / 4, width / 2};
    };
    YuvConverter converter(MatrixForSize(width, height));
    // Planes taken in turn, as the recorder takes them while the encoder
    // holds the others; each with the screen it holds.
    constexpr int kPlanes = 3;
    std::vector<std::uint8_t> bytes[kPlanes];
    Picture held[kPlanes];
    std::vector<std::uint8_t> fresh(luma + luma / 2);
    Picture screen;
    for (std::size_t step = 0; step < std::size(steps); ++step) {
      steps[step](screen);
      const std::size_t turn = step % kPlanes;
      const bool holding = !bytes[turn].empty();
      bytes[turn].resize(fresh.size());
      converter.ConvertFitted(screen, target, width, height, planes(bytes[turn]),
                              holding ? &held[turn] : nullptr);
      held[turn] = screen;
      YuvConverter(MatrixForSize(width, height)).ConvertFitted(screen, target, width, height, planes(fresh));
      ASSERT_TRUE(bytes[turn] == fresh) << width << "x" << height << ", step " << step;
    }
  }
}

}  // namespace
}  // namespace platform
