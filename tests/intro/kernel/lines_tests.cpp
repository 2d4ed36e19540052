/*
 * Checks line, span and triangle drawing against hand-listed pixels and offsets, in the offscreen
 * buffer and in display memory. Each test draws in the one colour kInk and accounts for the whole
 * area, so missing and stray pixels both fail. One table of lines serves two tests: the offscreen
 * one compares unordered sets, while the slow one uses the table's order to check what the beam
 * has shown frame by frame. The rest pin down the edges: negative rows, writes past the buffer,
 * the wrap at the segment end and spans that end off a word.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "intro/globals.h"
#include "intro/kernel/display.h"
#include "intro/kernel/lines.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/clock.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/host.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/time_of_day.h"
#include "platform/pc/vga_timing.h"
#include "tests/intro/graphics_mode_test.h"
#include "tests/platform/run_on_pc.h"

namespace intro {
namespace {

using platform::display_memory;
using platform::virtual_clock;
using Pixel = std::pair<int, int>;  // (x, y)
using Pixels = std::vector<Pixel>;

// Must differ from 0, which cleared memory holds, and must not be black in the default palette,
// since LineWatcher tells drawn pixels from empty ones by colour.
constexpr std::uint8_t kInk = 9;

class LinesTest : public GraphicsModeTest {
 protected:
  void SetUp() override {
    GraphicsModeTest::SetUp();
    // The tests read globals().offscreen_buffer directly, so it has to exist before a test body
    // runs.
    AllocOffscreen();
  }

  // Turns offsets back into coordinates at 320 bytes a row: offset 3211 becomes (11, 10). Only
  // bytes equal to kInk count; other values go unnoticed.
  static std::set<Pixel> InkedOffscreen() {
    std::set<Pixel> inked;
    for (std::uint32_t i = 0; i < kFrameBytes; ++i) {
      if (globals().offscreen_buffer[i] == kInk)
        inked.insert({static_cast<int>(i % 320), static_cast<int>(i / 320)});
    }
    return inked;
  }
};

struct LineCase {
  const char* name;
  std::array<std::int16_t, 4> ends;  // x1, y1, x2, y2
  Pixels pixels;                     // in drawing order
};

// The lists hold what the routines plot, which need not include the given ends: the diagonal from
// (0, 0) to (3, 3) is expected one column to the right, from (1, 0) to (4, 3), and the shallow
// line drawn backwards starts at (10, 12), not (10, 13). No pixel occurs twice in a list; the slow
// test relies on that when it takes a set's size as the number of pixels drawn.
const LineCase kLines[] = {
    {"point", {5, 5, 5, 5}, {{5, 5}}},
    {"shallow",
     {0, 10, 10, 13},
     {{0, 10}, {1, 10}, {2, 10}, {3, 11}, {4, 11}, {5, 11}, {6, 12}, {7, 12}, {8, 12}, {9, 12}, {10, 13}}},
    {"shallow backwards",
     {10, 13, 0, 10},
     {{10, 12}, {9, 12}, {8, 12}, {7, 11}, {6, 11}, {5, 11}, {4, 10}, {3, 10}, {2, 10}, {1, 10}, {0, 9}}},
    {"diagonal", {0, 0, 3, 3}, {{1, 0}, {2, 1}, {3, 2}, {4, 3}}},
    {"vertical", {5, 5, 5, 9}, {{5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}}},
    {"vertical upwards", {5, 9, 5, 5}, {{5, 9}, {5, 8}, {5, 7}, {5, 6}, {5, 5}}},
    {"horizontal", {3, 7, 9, 7}, {{3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}, {8, 7}, {9, 7}}},
    {"horizontal leftwards", {9, 7, 3, 7}, {{9, 7}, {8, 7}, {7, 7}, {6, 7}, {5, 7}, {4, 7}, {3, 7}}},
    {"steep with truncated step",
     {20, 20, 22, 27},
     {{20, 20}, {20, 21}, {20, 22}, {21, 23}, {21, 24}, {21, 25}, {21, 26}, {22, 27}}},
};

TEST_F(LinesTest, BufferLinePlotsExactlyTheListedPixels) {
  for (const LineCase& line : kLines) {
    SCOPED_TRACE(line.name);
    // Removes the previous line's ink, which would otherwise be counted as this line's.
    ClearBuffer(0, Buffer::kOffscreenBuffer);
    BufferLine(line.ends[0], line.ends[1], line.ends[2], line.ends[3], kInk);
    EXPECT_EQ(InkedOffscreen(), std::set<Pixel>(line.pixels.begin(), line.pixels.end()));
  }
}

// Records, frame by frame, which pixels of a line the beam has shown so far.
class LineWatcher : public platform::Host {
 public:
  static constexpr std::uint32_t kBlack = 0;  // index 0 of the default palette

  bool WantsPictures() const override { return true; }
  // Builds each set afresh from the composed picture, so the sets grow only because drawn pixels
  // stay in display memory.
  void OnFrame(const platform::Screen& screen, std::int64_t, platform::Nanoseconds) override {
    const platform::Picture& picture = screen.picture;
    std::set<Pixel> shown;
    for (int i = 0; i < picture.width * picture.height; ++i) {
      if (picture.pixels[i] != kBlack) shown.insert({i % picture.width, i / picture.width});
    }
    frames.push_back(shown);
  }
  std::vector<std::set<Pixel>> frames;
};

TEST_F(LinesTest, SlowLineShowsItsPixelsOneTickAtATimeInDrawingOrder) {
  for (const LineCase& line : kLines) {
    SCOPED_TRACE(line.name);
    display_memory().fill(0);
    // A new watcher starts with a whole frame: rows the last one saw stay composed.
    using namespace platform::vga_timing;
    platform::SpendUntil(FrameStart(LineAt(virtual_clock().now) / kLinesPerFrame + 1));
    LineWatcher watcher;
    platform::RunOnPc(watcher, [&] {
      // Taken inside the run, right before the call, so that the difference holds only the ticks
      // SlowLine spends.
      const std::uint32_t ticks_before = platform::TicksAt(virtual_clock().now);
      SlowLine(line.ends[0], line.ends[1], line.ends[2], line.ends[3], kInk);
      EXPECT_EQ(platform::TicksAt(virtual_clock().now) - ticks_before, line.pixels.size())
          << "one tick per pixel";
      // Lets the beam go on for 20 ms after the last pixel: the check after the loop needs a frame
      // that shows the whole line.
      platform::SpendUntil(virtual_clock().now + 20'000'000);
    });

    // Every frame shows a prefix of the drawing order, and the prefixes grow.
    std::size_t shown_before = 0;
    for (const std::set<Pixel>& frame : watcher.frames) {
      // Bounds the size first, because the prefix below is cut at begin() + frame.size(). Equal
      // sizes in a row are fine: a timer tick lasts longer than a frame.
      ASSERT_LE(frame.size(), line.pixels.size());
      ASSERT_GE(frame.size(), shown_before);
      ASSERT_EQ(frame, std::set<Pixel>(line.pixels.begin(), line.pixels.begin() + frame.size()));
      shown_before = frame.size();
    }
    // Without this, a run whose frames all stayed empty would pass, as the empty set is a prefix
    // too.
    EXPECT_EQ(shown_before, line.pixels.size());
  }
}

TEST_F(LinesTest, SlowLineFloorsNegativeRowsAndWrapsIntoTheDisplayTail) {
  // Rows -1 and -2: int() rounds toward minus infinity, and the 16-bit
  // offsets land behind the visible frame.
  SlowLine(0, 0, 4, -1, kInk);
  for (const int offset : {65216, 65217, 65218, 65219, 64900})
    EXPECT_EQ(display_memory()[offset], kInk) << offset;
  EXPECT_EQ(std::count(display_memory().begin(), display_memory().end(), kInk), 5);
}

TEST_F(LinesTest, OffscreenPixelsPastTheBufferAreDropped) {
  // The same ends as in the test above, but here nothing wraps and no byte changes. Only the span
  // leaves a mark, at 199 * 320 + 319 = 63999, the buffer's last byte.
  BufferLine(0, 0, 4, -1, kInk);
  FillSpan(319, 319, 199, kInk, Buffer::kOffscreenBuffer);  // the word's second byte falls at 64000
  EXPECT_EQ(InkedOffscreen(), (std::set<Pixel>{{319, 199}}));
}

struct SpanCase {
  std::int16_t xs, xe, y;
  int first, last;  // offsets written, inclusive
};

TEST_F(LinesTest, FillSpanWritesWholeWordsUpToTheEnd) {
  // The first word is stored even when xe lies before xs. A further word follows only while its
  // first byte is below xe: from 10 to 12 the next word would start at 12, so the span stops at
  // 11, while from 10 to 13 it goes on to 13.
  const SpanCase cases[] = {
      {10, 8, 0, 10, 11},
      {10, 10, 0, 10, 11},
      {10, 11, 0, 10, 11},
      {10, 12, 0, 10, 11},
      {10, 13, 0, 10, 13},
      {11, 14, 3, 3 * 320 + 11, 3 * 320 + 14},
      {126, 130, 102, 32766, 32769},  // the offsets cross 32768: the compare is unsigned
  };
  for (const SpanCase& span : cases) {
    SCOPED_TRACE(testing::Message() << "xs " << span.xs << " xe " << span.xe << " y " << span.y);
    ClearBuffer(0, Buffer::kOffscreenBuffer);
    FillSpan(span.xs, span.xe, span.y, kInk, Buffer::kOffscreenBuffer);
    for (int i = 0; i < static_cast<int>(kFrameBytes); ++i) {
      ASSERT_EQ(globals().offscreen_buffer[i], i >= span.first && i <= span.last ? kInk : 0) << i;
    }
  }
}

TEST_F(LinesTest, FillSpanOnTheDisplayStoresWordsAndWrapsAtTheSegmentEnd) {
  const platform::Nanoseconds before = virtual_clock().now;
  FillSpan(-2, 3, 0, kInk, Buffer::kDisplayMemory);
  // The clock charges one access per word, not per byte: six bytes cost three.
  EXPECT_EQ(virtual_clock().now - before, 3 * platform::kDisplayAccessNs) << "three word stores";
  for (const int offset : {65534, 65535, 0, 1, 2, 3}) EXPECT_EQ(display_memory()[offset], kInk) << offset;
  EXPECT_EQ(std::count(display_memory().begin(), display_memory().end(), kInk), 6);
}

struct TriangleCase {
  const char* name;
  std::array<std::int16_t, 6> vertices;  // x1, y1, x2, y2, x3, y3
  std::vector<int> last_columns;         // rows 0, 1, ...: columns 0 to this one filled
};

TEST_F(LinesTest, FillTriangleFillsItsRowsWhateverTheVertexOrder) {
  // The last columns are all odd, as rows of whole words from column 0 give. The row of the lowest
  // vertex stays empty: the first triangle reaches y = 10 but fills only rows 0 to 9.
  const TriangleCase cases[] = {
      {"lower part only", {0, 0, 10, 0, 0, 10}, {9, 7, 7, 5, 5, 3, 3, 1, 1, 1}},
      {"upper part only", {0, 0, 0, 10, 10, 10}, {1, 1, 3, 3, 5, 5, 7, 7, 9, 9}},
      {"both parts", {0, 0, 8, 4, 0, 8}, {1, 3, 5, 7, 5, 3, 1, 1}},
  };
  for (const TriangleCase& triangle : cases) {
    // Starts sorted, which next_permutation needs to run through all six orders.
    std::array<int, 3> order{0, 1, 2};
    do {
      SCOPED_TRACE(testing::Message()
                   << triangle.name << ", vertices in order " << order[0] << order[1] << order[2]);
      const auto& v = triangle.vertices;
      ClearBuffer(0, Buffer::kOffscreenBuffer);
      FillTriangle(v[2 * order[0]], v[2 * order[0] + 1], v[2 * order[1]], v[2 * order[1] + 1],
                   v[2 * order[2]], v[2 * order[2] + 1], kInk);
      std::set<Pixel> expected;
      for (int y = 0; y < static_cast<int>(triangle.last_columns.size()); ++y) {
        for (int x = 0; x <= triangle.last_columns[y]; ++x) expected.insert({x, y});
      }
      EXPECT_EQ(InkedOffscreen(), expected);
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

TEST_F(LinesTest, FlatTriangleFillsNothing) {
  // All three vertices lie on row 50, so there is no row to fill, however wide the triangle is.
  FillTriangle(3, 50, 100, 50, 40, 50, kInk);
  EXPECT_TRUE(InkedOffscreen().empty());
}

}  // namespace
}  // namespace intro
