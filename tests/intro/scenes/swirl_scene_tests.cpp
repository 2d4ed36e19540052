/*
 * Checks the swirl's geometry and caption table directly, then the whole scene on the emulated PC.
 * The geometry functions serve twice: they have tests of their own, and the playing test calls
 * them again from the same seed to work out how many random numbers the scene should have drawn.
 * The remaining tests press Esc at chosen frames and watch the composed pictures for captions,
 * which the buffers at the end cannot show. Results depend on the global random seed, so the
 * power-on has to come before the radii are made.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "intro/globals.h"
#include "intro/kernel/display.h"
#include "intro/scenes/scenes.h"
#include "intro/scenes/swirl_scene.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/clock.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/runtime.h"
#include "tests/intro/graphics_mode_test.h"
#include "tests/intro/scenes/frame_sampler.h"
#include "tests/platform/run_on_pc.h"

namespace intro {
namespace {

using platform::dac;
using platform::DacColour;

TEST(SwirlGeometryTest, RadiiAndFirstPointsFromSeedZero) {
  platform::PowerOn(0);
  const auto r = MakeSwirlRadii();
  const std::int16_t first[] = {56, -14, 53, 74, 6};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r[i], first[i]) << "r(" << i + 1 << ")";
  for (const std::int16_t radius : r) {
    EXPECT_GE(radius, -50);
    EXPECT_LE(radius, 99);
  }
  // A negative radius lands on the opposite side of the centre (160, 100): in the same frame 56
  // goes 47 right and 30 up, -14 goes 12 left and 8 down.
  const struct { std::int16_t r, x, y; } frame_one[] = {{56, 207, 70}, {-14, 148, 108}, {53, 205, 71}};
  for (const auto& p : frame_one) {
    const SwirlPoint at = SwirlPointPosition(p.r, 1);
    EXPECT_EQ(at.x, p.x) << "r " << p.r;
    EXPECT_EQ(at.y, p.y) << "r " << p.r;
  }
}

TEST(SwirlGeometryTest, ColumnsStayInsideSoOnlyTheRowTestRejects) {
  // Angles 0 to 254 are all the scene can use, as it takes its frame number modulo 255. Radii of
  // at most 99 keep x within 160 - 99 = 61 and 160 + 99 = 259, well inside the window's columns 2
  // to 319; y can leave rows 41 to 159.
  for (std::int16_t theta = 0; theta < 255; ++theta) {
    const SwirlPoint centre = SwirlPointPosition(0, theta);
    ASSERT_EQ(centre.x, 160);
    ASSERT_EQ(centre.y, 100);
    for (std::int16_t r = -50; r <= 99; ++r) {
      const SwirlPoint p = SwirlPointPosition(r, theta);
      ASSERT_GE(p.x, 61);
      ASSERT_LE(p.x, 259);
    }
  }
  const struct {
    std::int16_t x, y;
    bool plotted;
  } cases[] = {{160, 40, false}, {160, 41, true}, {160, 159, true}, {160, 160, false},
               {1, 100, false},  {2, 100, true},  {319, 100, true}, {320, 100, false}};
  for (const auto& c : cases) EXPECT_EQ(InPlotWindow({c.x, c.y}), c.plotted) << c.x << "," << c.y;
}

TEST(SwirlCaptionTest, WindowsOpenAtBothEndsAfterTheFirst) {
  // The cases sit next to the edges: 29 still has the first caption and 31 already the second,
  // while 30 has none. The first window includes 0, and the last ends at 279, the highest value
  // with a caption.
  const struct {
    std::int16_t s;
    std::string_view text;  // empty: no caption
    std::int16_t x;
  } cases[] = {{0, "morvelsun@intro", 100},
               {29, "morvelsun@intro", 100},
               {31, "minulla@on@omena", 10},
               {89, "omena@ja@paaryna", 10},
               {91, "jos@minulla@on@nalka", 10},
               {149, "syon@omenan@ja@paarynan", 10},
               {151, "on@mulla@retiisejakin", 10},
               {200, "joo", 10},
               {239, "koeraaaaaaaaaa", 10},
               {241, "eika", 10},
               {279, "eika", 10},
               {280, "", 0},
               {-1, "", 0}};
  for (const auto& c : cases) {
    const SwirlCaption* caption = SwirlCaptionFor(c.s);
    if (c.text.empty()) {
      EXPECT_EQ(caption, nullptr) << "s " << c.s;
      continue;
    }
    ASSERT_NE(caption, nullptr) << "s " << c.s;
    EXPECT_EQ(caption->text, c.text) << "s " << c.s;
    EXPECT_EQ(caption->x, c.x) << "s " << c.s;
  }
  // The eight values that separate the windows have no caption at all.
  for (std::int16_t s = 30; s <= 240; s += 30) EXPECT_EQ(SwirlCaptionFor(s), nullptr) << "s " << s;
}

class SwirlSceneTest : public GraphicsModeTest {};

// The generator written out, to count the draws the scene made.
std::uint32_t SeedAfter(std::uint64_t draws) {
  // Starts from seed 0 and relies on unsigned arithmetic wrapping at 32 bits. One draw gives 1,
  // two give 134775814.
  std::uint32_t seed = 0;
  for (std::uint64_t i = 0; i < draws; ++i) seed = seed * 134775813u + 1u;
  return seed;
}

TEST_F(SwirlSceneTest, PlaysItsFramesAndLeavesBothBuffersClear) {
  // Copied before the run, because the scene is expected to load only entries 2 to 254.
  const platform::DacColour kept[] = {dac().entries[0], dac().entries[1], dac().entries[255]};
  const platform::Nanoseconds start = platform::virtual_clock().now;
  RunSwirlScene();
  const double seconds = (platform::virtual_clock().now - start) / 1e9;
  RecordProperty("swirl_virtual_ms", static_cast<int>(seconds * 1000));
  // Taken before the power-on further down resets the generator; this read adds one draw to the
  // count.
  const std::uint32_t next_seed = platform::NextRandomSeed();

  ASSERT_NE(globals().offscreen_buffer, nullptr);
  for (std::uint32_t i = 0; i < kFrameBytes; ++i) ASSERT_EQ(globals().offscreen_buffer[i], 0) << i;
  for (std::uint32_t i = 0; i < kFrameBytes; ++i) ASSERT_EQ(platform::display_memory()[i], 0) << i;
  EXPECT_EQ(platform::keyboard().reads, 280u) << "one Esc test a frame";
  for (int i = 2; i <= 254; ++i)
    ASSERT_EQ(dac().entries[i],
              (DacColour{static_cast<std::uint8_t>(i / 4), static_cast<std::uint8_t>(i / 11),
                         static_cast<std::uint8_t>(i / 4)}))
        << i;
  EXPECT_EQ(dac().entries[0], kept[0]);
  EXPECT_EQ(dac().entries[1], kept[1]);
  EXPECT_EQ(dac().entries[255], kept[2]);

  // 600 draws at the start, then exactly one per point that passes the test.
  platform::PowerOn(0);
  const auto r = MakeSwirlRadii();
  std::uint64_t plotted = 0;
  // Repeats the scene's 280 frames with the same radii. The angle wraps after 254: frame 255 uses
  // 0 and frame 280 uses 25. Each point inside the window adds 1.
  for (std::int16_t theta = 1; theta <= 280; ++theta)
    for (const std::int16_t radius : r) plotted += InPlotWindow(SwirlPointPosition(radius, theta % 255));
  EXPECT_LT(plotted, 280u * 200u) << "some points fall outside the rows";
  EXPECT_EQ(next_seed, SeedAfter(600 + plotted + 1));
}

TEST_F(SwirlSceneTest, EscInAnyFrameFreesTheBufferAndEndsInTextMode) {
  // The first, a middle and the last of the scene's 280 reads.
  for (const std::uint64_t read : {1u, 140u, 280u}) {
    SCOPED_TRACE(read);
    platform::PowerOn(0);
    SetVideoMode(VideoMode::kGraphics);
    platform::keyboard().esc_from_read = read;
    EXPECT_EQ(platform::RunOnPc([] {
                RunSwirlScene();
                ADD_FAILURE() << "the scene returned";
              }),
              1);
    EXPECT_EQ(platform::keyboard().reads, read);
    EXPECT_EQ(platform::video_mode(), platform::VideoMode::kText);
    EXPECT_EQ(platform::HeapBytesInUse(), 0u);
    // The test allocates no buffer itself, so this shows that the one used by the scene is gone
    // and its pointer cleared.
    EXPECT_EQ(globals().offscreen_buffer, nullptr);
  }
}

// A caption goes straight into display memory and the frame's copy of the
// buffer covers it: the viewer sees it only because the beam reaches its rows
// while the frame's smoothing pass still runs.
TEST_F(SwirlSceneTest, CaptionsReachThePictureTheBeamDraws) {
  int frames = 0;
  int frames_with_caption = 0;
  {
    PictureSampler sampler([&](const platform::Picture& picture) {
      ++frames;
      // Looked up again for each picture, since the scene changes the palette while it runs.
      const std::uint32_t ink = platform::ToRgb(platform::dac().entries[131]);
      frames_with_caption += RowsShow(picture, 10, 15, ink);
    });
    platform::RunOnPc(sampler, RunSwirlScene);
  }
  // Half is enough, as not every picture can hold a caption: the frames between two caption
  // windows have none.
  EXPECT_GT(frames_with_caption, frames / 2) << frames_with_caption << " of " << frames;
}

}  // namespace
}  // namespace intro
