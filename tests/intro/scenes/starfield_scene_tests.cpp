/*
 * Checks the star projection and the sprite drawing on their own, then the whole starfield scene
 * as a viewer would see it. PlayScene first draws reference pictures of the messages and the line,
 * then runs the scene once with a sampler that compares display memory with them at each frame's
 * end and notes the times in a Timeline. The StarfieldScene tests, apart from the Esc one, share
 * that single cached run and check its order, durations and final picture. Display memory,
 * palette, keyboard count and random seed belong to one global machine, so a power-on separates
 * the reference drawing from the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "intro/kernel/display.h"
#include "intro/kernel/font.h"
#include "intro/kernel/lines.h"
#include "intro/scenes/scenes.h"
#include "intro/scenes/starfield_scene.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/costs.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/runtime.h"
#include "tests/intro/scenes/frame_sampler.h"
#include "tests/platform/pc/observed_stores.h"
#include "tests/platform/run_on_pc.h"

namespace intro {
namespace {

using platform::display_memory;
using platform::Nanoseconds;
using Memory = std::array<std::uint8_t, platform::kDisplayMemorySize>;

constexpr Nanoseconds kSecond = 1'000'000'000;
// Rows 0 to 20 in full and the first 280 bytes of row 21.
constexpr int kBandBytes = 7000;

// The divisor is depth + 256, and the quotients of 100 * world by it are added to the centre (160,
// 100). At depth -120, worldY -100 gives -10000 div 136 = -73, so row 27. The position comes from
// the old depth; only afterwards does a depth below -115 become 100.
TEST(StarProjection, TruncatesTowardZeroAndStartsCloseStarsAgainAt100) {
  const struct {
    std::int16_t worldX, worldY, depth;
    std::int16_t screenX, screenY, depthAfter;
  } cases[] = {
      {-220, -100, -120, -1, 27, 100},  // -22000 div 136 is -161, not -162
      {220, 99, -120, 321, 172, 100},  {-220, 0, 199, 112, 100, 199},
      {220, -1, -115, 316, 100, -115},  // -100 div 141 is 0; -115 is not below -115
      {-220, 50, -116, 3, 135, 100},
  };
  for (const auto& c : cases) {
    Star star{c.worldX, c.worldY, c.depth, 0, 0};
    ProjectStar(star);
    EXPECT_EQ(star.screenX, c.screenX) << c.worldX << "," << c.worldY << " at depth " << c.depth;
    EXPECT_EQ(star.screenY, c.screenY) << c.worldX << "," << c.worldY << " at depth " << c.depth;
    EXPECT_EQ(star.depth, c.depthAfter) << "at depth " << c.depth;
  }
}

// Every starting depth descends, starts again at 100 and then cycles through
// 95, 90, ..., -120; every square stays clear of the band and the middle.
TEST(StarProjection, DepthCyclesWithPeriod44AndSquaresStayInTheirWalls) {
  // A star restarted at 100 loses 5 before its next projection, so the cycle begins at 95; 95 down
  // to -120 in steps of 5 is 44 values. Start 199 takes the longest to get there: it passes 64
  // depths down to -116, restarts, and the remaining 136 frames still hold three full cycles.
  for (std::int16_t start = 0; start < 200; ++start) {
    Star star{220, 0, start, 0, 0};
    std::vector<std::int16_t> projected;
    for (int frame = 0; frame < 200; ++frame) {
      projected.push_back(star.depth);
      ProjectStar(star);
      star.depth = static_cast<std::int16_t>(star.depth - 5);
    }
    ASSERT_GE(*std::min_element(projected.begin(), projected.end()), -120) << start;
    ASSERT_LE(*std::max_element(projected.begin(), projected.end()), 199) << start;
    const auto first_cycle = std::find(projected.begin(), projected.end(), 95);
    ASSERT_NE(first_cycle, projected.end()) << start;
    for (auto d = first_cycle; d != projected.end(); ++d) {
      ASSERT_EQ(*d, 95 - 5 * ((d - first_cycle) % 44)) << "start " << start;
    }
  }
  // Only the extreme world coordinates are tried, as they give the widest spread at each depth. A
  // ten-pixel square at column 112 ends at column 121, and the highest one starts at row 27, below
  // the band's last row, 21.
  for (std::int16_t depth = -120; depth <= 199; ++depth) {
    for (std::int16_t worldY : {-100, 99}) {
      Star left{-220, worldY, depth, 0, 0}, right{220, worldY, depth, 0, 0};
      ProjectStar(left);
      ProjectStar(right);
      ASSERT_GE(left.screenX, -1);
      ASSERT_LE(left.screenX, 112);
      ASSERT_GE(right.screenX, 208);
      ASSERT_LE(right.screenX, 321);
      ASSERT_GE(std::min(left.screenY, right.screenY), 27);
      ASSERT_LE(std::max(left.screenY, right.screenY), 172);
    }
  }
}

// A byte's offset is 320 * row + column modulo 65536, and the last byte lies 9 * 320 + 9 = 2889
// after the first: 65280 + 2889 = 68169 wraps to 2633. The loop ends are 16-bit too: 32758 + 9 =
// 32767 still fits, while 32759 + 9 wraps to -32768, below the start, so nothing is drawn.
TEST(DrawSprite, WritesAllHundredBytesAndWrapsAt16Bits) {
  platform::PowerOn(0);
  const struct {
    std::int16_t x, y;
    int first, last;  // offsets of the table's first and last byte; -1: nothing drawn
  } cases[] = {
      {120, 150, 48120, 51009}, {321, 100, 32321, 35210},  // columns 1..10, one row lower
      {-1, 100, 31999, 34888},                             // first column at 319 of the row above
      {0, 204, 65280, 2633},                               // through the unseen tail to the top
      {0, 32758, 62336, 65225},                            // the last row that still loops
      {32758, 0, 32758, 35647},                            // the last column that still loops
      {0, 32759, -1, -1},       {32759, 0, -1, -1},
  };
  for (const auto& c : cases) {
    // A marker that makes written bytes countable; this works as long as the sprite itself holds
    // no 0xee.
    display_memory().fill(0xee);
    DrawSprite(c.x, c.y, LeftFigureSprite);
    const auto written = std::count_if(display_memory().begin(), display_memory().end(),
                                       [](std::uint8_t b) { return b != 0xee; });
    EXPECT_EQ(written, c.first < 0 ? 0 : 100) << c.x << "," << c.y;
    if (c.first < 0) continue;
    EXPECT_EQ(display_memory()[c.first], LeftFigureSprite[0]) << c.x << "," << c.y;
    EXPECT_EQ(display_memory()[c.last], LeftFigureSprite[99]) << c.x << "," << c.y;
  }
  // The zeros of the table are drawn too: the square is opaque.
  display_memory().fill(0xee);
  DrawSprite(120, 150, LeftFigureSprite);
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 10; ++c) {
      EXPECT_EQ(display_memory()[320 * (150 + r) + 120 + c], LeftFigureSprite[10 * r + c]) << r << "," << c;
    }
  }
}

// The sprite's rows stored in one step between the beam's deadlines are its
// hundred charged stores, from any moment and across the end of the segment.
TEST(DrawSprite, RowsAreTheChargedStoresOfTheirBytes) {
  // The reference version: one charged store per byte, in table order. The ends are cast to 16
  // bits so that places such as y = 32759 draw nothing here as well.
  const auto one_by_one = [](std::int16_t x, std::int16_t y, const SpriteTable& sprite) {
    const auto last_row = static_cast<std::int16_t>(y + kSpriteSide - 1);
    const auto last_column = static_cast<std::int16_t>(x + kSpriteSide - 1);
    int k = 0;
    for (int r = y; r <= last_row; ++r) {
      for (int c = x; c <= last_column; ++c) {
        platform::WriteDisplay(static_cast<std::uint16_t>(320 * r + c), sprite[k++]);
      }
    }
  };
  // (252, 204) starts at offset 65532, so the segment ends after four bytes of the first row. (5,
  // -3) gives -955, which wraps to 64581.
  const struct {
    std::int16_t x, y;
  } places[] = {{120, 150}, {-1, 100}, {0, 204}, {252, 204}, {5, -3}, {32758, 0}, {0, 32759}};
  for (const auto& p : places) {
    for (const Nanoseconds start : platform::StartsAroundDeadlines(platform::kDisplayAccessNs)) {
      SCOPED_TRACE(::testing::Message() << p.x << "," << p.y << " from " << start);
      const platform::ObservedStores expected =
          platform::ObserveStores(start, [&] { one_by_one(p.x, p.y, LeftFigureSprite); });
      const platform::ObservedStores actual =
          platform::ObserveStores(start, [&] { DrawSprite(p.x, p.y, LeftFigureSprite); });
      platform::ExpectSameStores(actual, expected);
    }
  }
}

// What a viewer of the whole scene sees, sampled at the end of every frame of
// the beam.
struct Timeline {
  // First and last sample at which the band shows each message alone.
  std::map<std::string, std::pair<Nanoseconds, Nanoseconds>> band;
  std::vector<std::string> band_order;
  // -1 means not seen yet; the sampler sets each of these only while it is negative, so the first
  // sighting stays.
  Nanoseconds right_figure = -1, left_figure = -1, line_complete = -1, drop_complete = -1;
  Nanoseconds smoulder = -1, last_change = -1;
  // The screen when "finish@me" first stands alone in the band, and the last screen sampled before
  // the smoulder palette appears.
  Memory at_finish{}, before_smoulder{};
  std::uint64_t keyboard_reads = 0;
  std::uint32_t next_seed = 0;
};

struct Message {
  const char* text;
  std::int16_t x, scheme;
};

// Listed in order of appearance, which the tests rely on: they compare the whole sequence and pick
// out the first four by index.
constexpr Message kMessages[] = {
    {"you@fool@i@have@come@for@your@soul", 10, 2},
    {"and@i@am@plunkie@drob", 120, 1},
    {"pleased@to@meet@you@mr@drob", 10, 2},
    {"it@is@time@for@birth@control", 100, 1},
    {"finish@me", 10, 2},
    {"fatality", 130, 1},
    {"hasta@la@vista@baby", 130, 1},
};

// Compares plain offsets without wrapping, so the square must lie wholly on the screen. A
// from_column above 0 ignores that many columns on the left.
bool SquareIs(int x, int y, const SpriteTable& sprite, int from_column = 0) {
  for (int r = 0; r < 10; ++r) {
    for (int c = from_column; c < 10; ++c) {
      if (display_memory()[320 * (y + r) + x + c] != sprite[10 * r + c]) return false;
    }
  }
  return true;
}

Timeline PlayScene() {
  // The band as each message leaves it on its own, and the red line's pixels.
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> bands;
  platform::PowerOn(0);
  platform::BiosSetVideoMode(platform::VideoMode::kGraphics);
  // The references come from the same drawing routines the scene's messages are compared against,
  // so a match means the band holds that message and nothing else.
  for (const Message& m : kMessages) {
    ClearMessageBand();
    DrawMessage(m.x, 10, m.scheme, m.text);
    bands.emplace_back(
        m.text, std::vector<std::uint8_t>(display_memory().begin(), display_memory().begin() + kBandBytes));
  }
  ClearMessageBand();
  SlowLine(160, 155, 124, 150, 200);
  // The line's offsets are found by colour, which works because the band was cleared just before
  // and only the line is drawn in 200.
  std::vector<int> line;
  for (int i = 0; i < 64000; ++i) {
    if (display_memory()[i] == 200) line.push_back(i);
  }

  // Wipes the reference drawings and starts the scene from seed 0; without it the first samples
  // would already match the finished line.
  platform::PowerOn(0);
  Timeline t;
  Memory previous{};
  FrameSampler sampler([&](Nanoseconds at) {
    for (const auto& [text, bytes] : bands) {
      if (std::memcmp(display_memory().data(), bytes.data(), kBandBytes) != 0) continue;
      // emplace inserts only at the first sighting, so the first time stays fixed while the next
      // line moves the last time on. For the same reason each text enters band_order once.
      auto [it, fresh] = t.band.emplace(text, std::make_pair(at, at));
      it->second.second = at;
      if (fresh) t.band_order.push_back(text);
    }
    if (t.right_figure < 0 && SquareIs(160, 150, RightFigureSprite)) t.right_figure = at;
    // Left-wall squares may cover the figure's first two columns.
    if (t.left_figure < 0 && SquareIs(120, 150, LeftFigureSprite, 2)) t.left_figure = at;
    if (t.line_complete < 0 &&
        std::all_of(line.begin(), line.end(), [](int i) { return display_memory()[i] == 200; })) {
      t.line_complete = at;
    }
    // The count comes first because operator[] would insert an empty entry, and the emplace above
    // would then no longer see a first sighting. The first time equals the current one in a single
    // frame, so the copy is taken once.
    if (t.band.count("finish@me") && t.band["finish@me"].first == at) t.at_finish = display_memory();
    if (t.drop_complete < 0 && SquareIs(120, 150, DropSprite)) t.drop_complete = at;
    const bool smouldering = platform::dac().entries[1] == platform::DacColour{23, 0, 12};
    // Overwritten at each sample until the palette changes, so the last copy before the smoulder
    // remains.
    if (!smouldering) t.before_smoulder = display_memory();
    if (t.smoulder < 0 && smouldering) t.smoulder = at;
    if (display_memory() != previous) t.last_change = at;
    previous = display_memory();
  });
  platform::RunOnPc(sampler, RunStarfieldScene);
  t.keyboard_reads = platform::keyboard().reads;
  // Reading the seed is itself a draw, which the test of the count has to add.
  t.next_seed = platform::NextRandomSeed();
  return t;
}

// The scene is played on the first call and the result kept, so the tests that follow cost no
// further run.
const Timeline& SceneTimeline() {
  static const Timeline timeline = PlayScene();
  return timeline;
}

TEST(StarfieldScene, EventsAppearInTheirOrder) {
  const Timeline& t = SceneTimeline();
  std::vector<std::string> expected;
  for (const Message& m : kMessages) expected.push_back(m.text);
  EXPECT_EQ(t.band_order, expected);
  // Guards the comparison below, which an unseen figure's -1 would satisfy.
  ASSERT_GE(t.right_figure, 0);
  EXPECT_LT(t.right_figure, t.left_figure);
  EXPECT_LT(t.left_figure, t.band.at(expected[0]).first);
  // The line is complete before "finish@me" is drawn.
  EXPECT_GT(t.line_complete, t.band.at(expected[3]).second);
  // Equality is allowed, since both events may first show in the same sample.
  EXPECT_LE(t.line_complete, t.band.at("finish@me").first);
  // "fatality" stands for the whole drop; the farewell replaces it after.
  EXPECT_LT(t.band.at("fatality").first, t.drop_complete);
  EXPECT_GE(t.band.at("fatality").second, t.drop_complete);
  EXPECT_LT(t.drop_complete, t.band.at("hasta@la@vista@baby").first);
  EXPECT_LT(t.band.at("hasta@la@vista@baby").first, t.smoulder);
}

TEST(StarfieldScene, StarsStopAtTheLineAndOnlyTheBandAndTheDropChangeAfter) {
  const Timeline& t = SceneTimeline();
  for (int i = 0; i < 64000; ++i) {
    const int x = i % 320, y = i / 320;
    const bool band = i < kBandBytes;
    const bool drop = x >= 120 && x < 130 && y < 160;
    if (!band && !drop) {
      ASSERT_EQ(t.at_finish[i], t.before_smoulder[i]) << "(" << x << ", " << y << ")";
    }
  }
}

TEST(StarfieldScene, PhasesLastLongEnoughToRead) {
  const Timeline& t = SceneTimeline();
  for (int m = 0; m < 4; ++m) {
    const auto [first, last] = t.band.at(kMessages[m].text);
    EXPECT_GE(last - first, 2 * kSecond) << kMessages[m].text;
    EXPECT_LE(last - first, 5 * kSecond) << kMessages[m].text;
  }
  // Measured from the finished line rather than from the message's own first sample, unlike the
  // four above.
  const Nanoseconds finish = t.band.at("finish@me").second - t.line_complete;
  EXPECT_GE(finish, 2 * kSecond);
  EXPECT_LE(finish, 6 * kSecond);
  const Nanoseconds farewell = t.smoulder - t.band.at("hasta@la@vista@baby").first;
  EXPECT_GE(farewell, 3 * kSecond);
  EXPECT_LE(farewell, 10 * kSecond);
  const Nanoseconds smoulder = t.last_change - t.smoulder;
  EXPECT_GE(smoulder, kSecond / 2);
  EXPECT_LE(smoulder, 4 * kSecond);
}

TEST(StarfieldScene, EndsAfter5500FramesWithTheSmoulderPaletteAndTheDropInPlace) {
  const Timeline& t = SceneTimeline();
  EXPECT_EQ(t.keyboard_reads, 5500u) << "one Esc test a frame";
  // 1000 draws for the stars and one for each of the 22001 bytes of the band.
  platform::SetRandomSeed(0);
  std::uint32_t seed = 0;
  // The final 1 is the draw PlayScene made to read the seed.
  for (int i = 0; i < 1000 + 22001 + 1; ++i) seed = platform::NextRandomSeed();
  EXPECT_EQ(t.next_seed, seed);

  const struct {
    int index;
    platform::DacColour colour;
  } entries[] = {{0, {0, 0, 0}},      {1, {23, 0, 12}},   {9, {15, 4, 44}},   {31, {9, 15, 52}},
                 {200, {56, 36, 32}}, {246, {26, 59, 8}}, {255, {41, 63, 52}}};
  // These come from the live machine, not from the timeline, so nothing may change the palette
  // between the scene's run and this check.
  for (const auto& e : entries) EXPECT_EQ(platform::dac().entries[e.index], e.colour) << e.index;
}

TEST(StarfieldScene, TheDropReplacesTheLeftFigureAndLeavesItsColumnBlack) {
  const Timeline& t = SceneTimeline();
  const Memory& m = t.before_smoulder;
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 10; ++c)
      ASSERT_EQ(m[320 * (150 + r) + 120 + c], DropSprite[10 * r + c]) << r << "," << c;
  }
  // Checks the path above the landed drop, from row 1 down to row 149.
  for (int y = 1; y < 150; ++y) {
    for (int x = 120; x < 130; ++x) ASSERT_EQ(m[320 * y + x], 0) << x << "," << y;
  }
}

TEST(StarfieldScene, EscEndsTheProgramAtOnceInGraphicsModeKeepingTheBuffer) {
  platform::PowerOn(0);
  platform::BiosSetVideoMode(platform::VideoMode::kGraphics);
  // Allocated so that the heap check below can tell a kept buffer from a freed one.
  AllocOffscreen();
  platform::keyboard().esc_from_read = 1;
  EXPECT_EQ(platform::RunOnPc([] {
              RunStarfieldScene();
              ADD_FAILURE() << "the scene returned";
            }),
            1);
  EXPECT_EQ(platform::video_mode(), platform::VideoMode::kGraphics);
  EXPECT_EQ(platform::HeapBytesInUse(), kFrameBytes);
  EXPECT_EQ(platform::keyboard().reads, 1u);
  EXPECT_TRUE(std::all_of(display_memory().begin(), display_memory().end(), [](std::uint8_t b) {
    return b == 0;
  })) << "no frame is drawn once Esc is read";
}

}  // namespace
}  // namespace intro
