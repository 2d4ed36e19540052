/*
 * Checks SmoothRange, which replaces each byte of a range by the mean of four neighbours, in place
 * and in ascending order, either in the offscreen buffer or in display memory. ReferencePass
 * spells that definition out, and two tests run both from the same random bytes and demand equal
 * results. On the display, equal also means the same virtual time and the same pictures, since
 * each access there advances the clock that the beam follows. The other tests work small cases out
 * by hand and check which bytes are written, which blocks are marked and what a pass costs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <vector>

#include "intro/globals.h"
#include "intro/kernel/display.h"
#include "intro/kernel/smoothing.h"
#include "platform/pc/clock.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/host.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/vga_timing.h"
#include "tests/intro/graphics_mode_test.h"
#include "tests/platform/run_on_pc.h"
#include "tests/support/picture_keeping_host.h"

namespace intro {
namespace {

using platform::display_memory;
using platform::virtual_clock;

struct NamedInstance {
  const char* name;
  SmoothInstance instance;
};

const NamedInstance kInstances[] = {
    {"title melt", kTitleMelt},   {"swirl smoothing", kSwirlSmoothing},
    {"prism trail", kPrismTrail}, {"prism melt", kPrismMelt},
    {"smoulder", kSmoulder},      {"credits smoothing", kCreditsSmoothing},
};

// The pass exactly as defined, one byte at a time, every display access
// through the charged calls; outside the offscreen buffer a neighbour reads as
// 0 and a store is dropped.
void ReferencePass(const SmoothInstance& s) {
  // Wide and signed, so that positions below 0 or above 65535 stay distinct until the buffer's own
  // rule, wrap or drop, is applied to them.
  for (std::int64_t i = s.first; i <= s.last; ++i) {
    unsigned sum = 0;
    // All four reads come before the write. On the display each of them takes time, and that
    // decides whether the beam still sees the old byte or already the new one.
    for (const std::int16_t offset : {s.a, s.b, s.c, s.d}) {
      const std::int64_t at = i + offset;
      if (s.buffer == Buffer::kDisplayMemory) {
        // The cast wraps within the 65536-byte segment: from byte 0, offset -320 reads byte 65216.
        sum += platform::ReadDisplay(static_cast<std::uint16_t>(at));
      } else if (at >= 0 && at < kFrameBytes) {
        sum += globals().offscreen_buffer[at];
      }
    }
    const auto value = static_cast<std::uint8_t>(sum >> 2);
    if (s.buffer == Buffer::kDisplayMemory) {
      platform::WriteDisplay(static_cast<std::uint16_t>(i), value);
    } else if (i >= 0 && i < kFrameBytes) {
      // Stored at once, so that later bytes of the same pass read the new value.
      globals().offscreen_buffer[i] = value;
    }
  }
}

class SmoothingTest : public GraphicsModeTest {
 protected:
  void SetUp() override {
    GraphicsModeTest::SetUp();
    AllocOffscreen();
  }

  // The same seed gives the same bytes each time, which is how two passes get equal memory to
  // start from.
  static void FillRandom(std::uint8_t* bytes, std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(generator());
  }
};

TEST_F(SmoothingTest, SinglePixelSmearsTowardsHigherOffsets) {
  globals().offscreen_buffer[20000] = 255;
  SmoothRange(kSwirlSmoothing);
  // Byte 19680 sees the 255 one row below it: 255 >> 2 = 63. The byte to its right reads that new
  // 63 and gets 15, the next one 3. Byte 20000 loses its own value, as it is not its own
  // neighbour, and becomes (63 + 63) >> 2 = 31 from the new bytes to its left and above it.
  const std::map<int, int> expected = {{19680, 63}, {19681, 15}, {19682, 3},  {19999, 63}, {20000, 31},
                                       {20001, 11}, {20002, 3},  {20319, 15}, {20320, 11}, {20321, 5},
                                       {20322, 2},  {20639, 3},  {20640, 3},  {20641, 2},  {20642, 1}};
  std::map<int, int> non_zero;
  for (int i = 0; i < static_cast<int>(kFrameBytes); ++i) {
    // Gathers every byte that is not 0, so that a smear reaching further than listed fails too.
    if (globals().offscreen_buffer[i] != 0) non_zero[i] = globals().offscreen_buffer[i];
  }
  EXPECT_EQ(non_zero, expected);
}

TEST_F(SmoothingTest, UniformOffscreenBuffersStayUniform) {
  for (const NamedInstance& named : kInstances) {
    if (named.instance.buffer != Buffer::kOffscreenBuffer) continue;
    for (const std::uint8_t v : {0, 1, 200, 255}) {
      SCOPED_TRACE(testing::Message() << named.name << " over " << int{v});
      // Four equal bytes average to themselves. A neighbour outside the buffer would read as 0 and
      // turn 200 into 600 >> 2 = 150, so this also shows that these ranges keep their neighbours
      // inside.
      std::fill_n(globals().offscreen_buffer, kFrameBytes, v);
      SmoothRange(named.instance);
      ASSERT_EQ(std::count(globals().offscreen_buffer, globals().offscreen_buffer + kFrameBytes, v),
                kFrameBytes);
    }
  }
}

TEST_F(SmoothingTest, DisplayPassesReadTheDarkTailAndCarryTheDeficitAlong) {
  std::fill_n(display_memory().begin(), kFrameBytes, 200);  // the tail stays 0
  SmoothRange(kSmoulder);
  EXPECT_EQ(display_memory()[0], 200) << "offset 0 is never rewritten";
  // Three neighbours hold 200 and one holds 0: 600 >> 2 = 150. Further along the loss shrinks but
  // does not vanish: 200 + 200 + 200 + 199 = 799, which gives 199.
  EXPECT_EQ(display_memory()[1], 150) << "one neighbour wraps to the tail";
  // Once a byte is one below, the byte after it floors to one below as well.
  EXPECT_EQ(display_memory()[32000], 199);
  EXPECT_LT(display_memory()[63999], 199) << "the bottom reads the tail";
  EXPECT_GT(display_memory()[64000], 0) << "64000 is written though never shown";
}

TEST_F(SmoothingTest, OnlyTheRangeIsWritten) {
  for (const NamedInstance& named : kInstances) {
    SCOPED_TRACE(named.name);
    const SmoothInstance& s = named.instance;
    std::uint8_t* bytes =
        s.buffer == Buffer::kDisplayMemory ? display_memory().data() : globals().offscreen_buffer;
    const std::size_t size = s.buffer == Buffer::kDisplayMemory ? platform::kDisplayMemorySize : kFrameBytes;
    // Over random bytes a stray write almost surely changes something; over a uniform buffer it
    // could go unseen.
    FillRandom(bytes, size, 7);
    const std::vector<std::uint8_t> before(bytes, bytes + size);
    SmoothRange(s);
    for (std::size_t i = 0; i < size; ++i) {
      if (static_cast<std::int32_t>(i) < s.first || static_cast<std::int32_t>(i) > s.last) {
        ASSERT_EQ(bytes[i], before[i]) << i;
      }
    }
  }
}

// Offscreen passes for every instance and for neighbour shapes the show does
// not use (two close neighbours behind, a lag of three, the byte itself, reads
// and writes past the buffer's ends): the same bytes as the definition.
TEST_F(SmoothingTest, OffscreenPassesMatchTheDefinitionByteForByte) {
  std::vector<NamedInstance> cases(std::begin(kInstances), std::end(kInstances));
  const Buffer off = Buffer::kOffscreenBuffer;
  // The numbers are the first and last byte of the range, then the four offsets.
  cases.push_back({"two close behind", {off, 700, 63000, 320, -1, -2, -320}});
  cases.push_back({"lag of three", {off, 700, 63000, 5, -3, 1, -640}});
  cases.push_back({"lag of two with the byte itself", {off, 700, 63000, 0, 7, -2, -33}});
  // With no neighbour behind, each byte is computed from old values only.
  cases.push_back({"only ahead", {off, 0, 60000, 1, 2, 3, 4}});
  cases.push_back({"neighbours past both ends", {off, 1, 63999, 640, -1, 1, -640}});
  // Takes in 50 positions before the buffer and 101 after it. Reads there give 0 and stores are
  // lost, but the bytes inside must still come out right.
  cases.push_back({"range past both ends", {off, -50, 64100, 320, -1, 1, -320}});
  cases.push_back({"short range", {off, 1000, 1010, 320, -1, 1, -320}});
  // The last byte lies before the first, so the buffer must stay as it was.
  cases.push_back({"empty range", {off, 1010, 1000, 320, -1, 1, -320}});
  for (const NamedInstance& named : cases) {
    if (named.instance.buffer != off) continue;
    SCOPED_TRACE(named.name);
    FillRandom(globals().offscreen_buffer, kFrameBytes, 11);
    ReferencePass(named.instance);
    const std::vector<std::uint8_t> expected(globals().offscreen_buffer,
                                             globals().offscreen_buffer + kFrameBytes);
    // The reference pass has overwritten its input, so the same bytes are laid down again for the
    // second pass.
    FillRandom(globals().offscreen_buffer, kFrameBytes, 11);
    SmoothRange(named.instance);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), globals().offscreen_buffer));
  }
}

// Display passes run on raw memory between the beam's rows: the bytes, the
// virtual time and every picture the beam composes must be those of the
// definition's byte-by-byte charged access, from any starting moment.
TEST_F(SmoothingTest, DisplayPassesMatchTheDefinitionInBytesTimeAndPictures) {
  using namespace platform::vga_timing;
  // start is the virtual time at which the pass begins. The cases put it on a frame's start,
  // shortly after one, inside a row and in the retrace, so that the pass meets the beam's rows at
  // different points.
  struct Case {
    const char* name;
    SmoothInstance instance;
    platform::Nanoseconds start;
  };
  const Buffer display = Buffer::kDisplayMemory;
  const Case cases[] = {
      {"title melt at a frame start", kTitleMelt, FrameStart(3)},
      {"title melt mid row", kTitleMelt, LineStart(3 * kLinesPerFrame + 81) + 777},
      {"smoulder in the retrace", kSmoulder, LineStart(3 * kLinesPerFrame + kRetraceStartLine) + 5},
      {"credits-like shape on the display", {display, 0, 65535, 320, -2, 2, -320}, FrameStart(3) + 1},
      {"range that wraps the segment", {display, -3000, 3000, 640, -1, 1, -640}, FrameStart(3) + 12345},
      {"far neighbours only", {display, 100, 64000, 640, -100, 100, -640}, FrameStart(3) + 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Outcome {
      std::vector<std::uint8_t> memory;
      platform::Nanoseconds end;
      std::vector<std::int64_t> frames;
      std::vector<platform::Picture> pictures;
    };
    const auto run = [&](bool reference) {
      // Powering on before each run gives both the same machine, so that end times and frame
      // numbers can be compared directly.
      platform::PowerOn(0);
      SetVideoMode(VideoMode::kGraphics);
      testing_support::PictureKeepingHost host;
      platform::Nanoseconds end = 0;
      platform::RunOnPc(host, [&] {
        platform::SpendUntil(c.start);
        // Filled after the wait and past the charged calls, so the filling itself takes no virtual
        // time.
        FillRandom(display_memory().data(), display_memory().size(), 3);
        if (reference) {
          ReferencePass(c.instance);
        } else {
          SmoothRange(c.instance);
        }
        // Taken before the extra wait, so that it is the end of the pass itself.
        end = virtual_clock().now;
        // A picture that shows the pass's last bytes is finished only after the pass, so the beam
        // is given time for further frames.
        platform::SpendUntil(end + 2 * FrameStart(1));
      });
      return Outcome{{display_memory().begin(), display_memory().end()},
                     end,
                     std::move(host.frames),
                     std::move(host.pictures)};
    };
    const Outcome expected = run(true);
    const Outcome actual = run(false);
    EXPECT_TRUE(actual.memory == expected.memory);
    EXPECT_EQ(actual.end, expected.end);
    // Has to hold before the loop, which uses one index for both runs' pictures and for the frame
    // numbers.
    ASSERT_EQ(actual.frames, expected.frames);
    for (std::size_t i = 0; i < expected.pictures.size(); ++i) {
      ASSERT_TRUE(actual.pictures[i] == expected.pictures[i]) << "frame " << expected.frames[i];
    }
  }
}

// Unseen, a pass runs on raw memory from one frame's end to the next: the
// trace still learns every block of display memory the pass has written.
TEST_F(SmoothingTest, ADisplayPassMarksEveryBlockOfItsRangeForTheTrace) {
  std::vector<NamedInstance> cases(std::begin(kInstances), std::end(kInstances));
  cases.push_back({"range that wraps the segment", {Buffer::kDisplayMemory, -3000, 3000, 640, -1, 1, -640}});
  for (const NamedInstance& named : cases) {
    const SmoothInstance& s = named.instance;
    if (s.buffer != Buffer::kDisplayMemory) continue;
    SCOPED_TRACE(named.name);
    // A reference to the live marks, so the pass's writes show up in it. They are cleared right
    // before the pass to keep earlier writes out.
    std::array<bool, platform::HashedScreen::kBlocks>& marks =
        platform::running_pc->side.trace.hashed.written;
    marks.fill(false);
    SmoothRange(s);
    std::array<bool, platform::HashedScreen::kBlocks> expected{};
    for (std::int64_t i = s.first; i <= s.last; ++i) {
      // Finds the blocks byte by byte, with the wrap: -3000 falls at 62536, so that range marks
      // blocks at both ends of the segment.
      expected[static_cast<std::uint16_t>(i) / platform::HashedScreen::kBlockBytes] = true;
    }
    // Equality also rules out marks on blocks the pass has not written.
    EXPECT_EQ(marks, expected);
  }
}

TEST_F(SmoothingTest, ADisplayPassCostsFourReadsAndOneWritePerByte) {
  const platform::Nanoseconds before = virtual_clock().now;
  SmoothRange(kTitleMelt);
  // The melt covers 64000 bytes at five accesses each, 320000 in all, and the time must match
  // exactly.
  EXPECT_EQ(virtual_clock().now - before, 64000 * 5 * platform::kDisplayAccessNs);
}

}  // namespace
}  // namespace intro
