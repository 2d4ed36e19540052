/*
 * Checks the intro's screen, wait and key calls against the PC's own state: display memory, DAC
 * entries, heap, time of day and keyboard. The fixture powers the PC on in mode 13h before each
 * test, and tests that need another time of day power it on again. Time is the virtual clock's, so
 * a wait can be checked by the moment at which it returns. The whole-frame stores are also run
 * beside plain loops that charge their stores one at a time, and the two must be observed alike.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "intro/globals.h"
#include "intro/kernel/display.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/clock.h"
#include "platform/pc/costs.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/runtime.h"
#include "platform/pc/time_of_day.h"
#include "platform/pc/vga_timing.h"
#include "tests/intro/graphics_mode_test.h"
#include "tests/platform/pc/observed_stores.h"

namespace intro {
namespace {

using platform::display_memory;
using platform::virtual_clock;

class DisplayTest : public GraphicsModeTest {};

TEST_F(DisplayTest, ModeSetClearsMemoryAndLoadsTheDefaultPalette) {
  // A pixel and a palette entry are spoiled first, so the values found afterwards can only come
  // from the second mode set.
  display_memory()[123] = 9;
  SetDacEntry(1, 5, 5, 5);
  SetVideoMode(VideoMode::kGraphics);
  EXPECT_EQ(display_memory()[123], 0);
  EXPECT_EQ(platform::dac().entries[1], (platform::DacColour{0, 0, 42}));
}

TEST_F(DisplayTest, AllocatedBufferStartsAllZero) {
  AllocOffscreen();
  ASSERT_NE(globals().offscreen_buffer, nullptr);
  // ASSERT stops at the first wrong byte instead of reporting thousands.
  for (std::uint32_t i = 0; i < kFrameBytes; ++i) ASSERT_EQ(globals().offscreen_buffer[i], 0);
  EXPECT_EQ(platform::HeapBytesInUse(), kFrameBytes);
  FreeOffscreen();
  EXPECT_EQ(platform::HeapBytesInUse(), 0u);
}

TEST_F(DisplayTest, WholeFrameOperationsLeaveTheTailAlone) {
  // The bytes beyond the frame get a mark that neither fill colour matches, so a store running
  // past the end shows.
  for (std::uint32_t i = kFrameBytes; i < platform::kDisplayMemorySize; ++i) display_memory()[i] = 0x5a;
  // Display memory gets 7 and the buffer 3: finding 3 over the whole frame proves that the flip
  // copied all of it and not that an earlier clear was left standing.
  ClearBuffer(7, Buffer::kDisplayMemory);
  AllocOffscreen();
  ClearBuffer(3, Buffer::kOffscreenBuffer);
  FlipOffscreen(Buffer::kOffscreenBuffer, Buffer::kDisplayMemory);
  for (std::uint32_t i = 0; i < kFrameBytes; ++i) ASSERT_EQ(display_memory()[i], 3) << i;
  for (std::uint32_t i = kFrameBytes; i < platform::kDisplayMemorySize; ++i)
    ASSERT_EQ(display_memory()[i], 0x5a) << i;
}

// The frame's stores done in one step between the beam's deadlines are the
// loops of charged stores they stand for, from any moment.
TEST_F(DisplayTest, WholeFrameStoresAreTheirLoopsOfChargedStores) {
  // An offscreen buffer of its own for each run: powering on frees the heap.
  const auto with_offscreen = [](const std::function<void()>& stores) {
    // The returned function holds its own copy of `stores`, so it does not depend on the
    // argument's lifetime.
    return [stores] {
      AllocOffscreen();
      // Neighbouring bytes differ by 13 and the row number is added in, so a copy that is shifted
      // or has its bytes swapped does not match.
      for (std::uint32_t i = 0; i < kFrameBytes; ++i)
        globals().offscreen_buffer[i] = static_cast<std::uint8_t>(i * 13 + i / 320);
      stores();
      FreeOffscreen();
    };
  };
  const struct {
    const char* name;
    std::function<void()> stores, loop;
  } cases[] = {
      {"clear", [] { ClearBuffer(0x3c, Buffer::kDisplayMemory); },
       [] {
         // Two pixels go in one word, hence the step of 2 and the colour in both bytes.
         for (std::uint32_t i = 0; i < kFrameBytes; i += 2)
           platform::WriteDisplayWord(static_cast<std::uint16_t>(i), 0x3c3c);
       }},
      {"flip", [] { FlipOffscreen(Buffer::kOffscreenBuffer, Buffer::kDisplayMemory); },
       [] {
         // The even pixel is the low byte and the odd one the high byte: the first two bytes of
         // the pattern, 0 and 13, make the word 0x0d00.
         for (std::uint32_t i = 0; i < kFrameBytes; i += 2) {
           platform::WriteDisplayWord(static_cast<std::uint16_t>(i),
                                      static_cast<std::uint16_t>(globals().offscreen_buffer[i] |
                                                                 globals().offscreen_buffer[i + 1] << 8));
         }
       }},
      {"message band", [] { ClearMessageBand(); },
       [] {
         // The band is stored byte by byte, unlike the two cases above; a loop of words would be
         // charged differently.
         for (std::uint16_t i = 0; i < 7000; ++i) platform::WriteDisplay(i, 0);
       }},
  };
  for (const auto& c : cases) {
    // The start times lie around the beam's deadlines, where doing many stores in one step could
    // part from doing them singly.
    for (const platform::Nanoseconds start : platform::StartsAroundDeadlines(platform::kDisplayAccessNs)) {
      SCOPED_TRACE(::testing::Message() << c.name << " from " << start);
      const platform::ObservedStores expected = platform::ObserveStores(start, with_offscreen(c.loop));
      const platform::ObservedStores actual = platform::ObserveStores(start, with_offscreen(c.stores));
      platform::ExpectSameStores(actual, expected);
    }
  }
}

// 21 * 320 + 279 is 6999, so the band is the first 7000 bytes: 21 full rows and 280 pixels of the
// next.
TEST_F(DisplayTest, MessageBandEndsAtPixel279OfRow21) {
  for (std::uint32_t i = 0; i < platform::kDisplayMemorySize; ++i) display_memory()[i] = 1;
  ClearMessageBand();
  EXPECT_EQ(display_memory()[21 * 320 + 279], 0);
  EXPECT_EQ(display_memory()[21 * 320 + 280], 1);
  for (std::uint32_t i = 0; i < 7000; ++i) ASSERT_EQ(display_memory()[i], 0);
  for (std::uint32_t i = 7000; i < platform::kDisplayMemorySize; ++i) ASSERT_EQ(display_memory()[i], 1);
}

// Six bits of a component count: 64 shows as 0, 72 as 8 and 255 as 63.
TEST_F(DisplayTest, DacEntryComponentsShowModulo64) {
  SetDacEntry(200, 63, 0, 0);
  EXPECT_EQ(platform::dac().entries[200], (platform::DacColour{63, 0, 0}));
  SetDacEntry(200, 64, 72, 255);
  EXPECT_EQ(platform::dac().entries[200], (platform::DacColour{0, 8, 63}));
}

TEST_F(DisplayTest, RetraceWaitsReturnAtSuccessiveRetraceStarts) {
  using namespace platform::vga_timing;
  // Start in the middle of a retrace: the first wait must not return in it.
  virtual_clock().now = LineStart(kRetraceStartLine) + 10'000;
  std::vector<std::int64_t> frames;
  for (int i = 0; i < 8; ++i) {
    WaitRetrace();
    ASSERT_TRUE(InVerticalRetrace(virtual_clock().now));
    frames.push_back(LineAt(virtual_clock().now) / kLinesPerFrame);
  }
  // The clock began inside frame 0's retrace, so the first wait ends in frame 1 and the eighth in
  // frame 8, with no frame skipped or repeated.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(frames[i], i + 1);
}

TEST_F(DisplayTest, WaitTickReturnsOnTheNextChangeEvenWhenItIsSmaller) {
  // The clock reads 12:00:00.97; its next tick makes it 12:00:01.02.
  platform::PowerOn(platform::TicksFromTimeOfDay({12, 0, 0, 95}));
  const auto before = platform::GetTime();
  WaitTick();
  const auto after = platform::GetTime();
  // The hundredths fall from 97 to 2 across the tick, so a wait for a larger value would miss this
  // change.
  EXPECT_EQ(before.hundredths, 97);
  EXPECT_EQ(after.hundredths, 2);
  // The wait must also notice the tick promptly, within 20 microseconds of its start.
  EXPECT_LT(virtual_clock().now, platform::TickStart(1) + 20'000);
}

TEST_F(DisplayTest, SevenSecondWaitsLastSixToSevenSeconds) {
  platform::PowerOn(platform::TicksFromTimeOfDay({12, 0, 59, 50}));
  // A wait ends when the seconds change, so the first lasts only what is left of the current
  // second. From 59.50 that is about half a second, and seven waits take about 6.5 seconds.
  for (int i = 0; i < 7; ++i) WaitSecond();
  const double seconds = virtual_clock().now / 1e9;
  EXPECT_GT(seconds, 6.0);
  EXPECT_LE(seconds, 7.0);
  EXPECT_EQ(platform::GetTime().minutes, 1) << "59 to 0 counts as a change";
}

TEST_F(DisplayTest, EscPressedOnlyWhileEscWasTheLastKeyEvent) {
  EXPECT_FALSE(EscPressed());
  platform::KeyDown(platform::kScanEsc);
  EXPECT_TRUE(EscPressed());
  platform::KeyUp(platform::kScanEsc);
  EXPECT_FALSE(EscPressed());
  platform::KeyDown(platform::kScanEsc);
  // Esc is still held here, but another key's press has replaced it as the last event.
  platform::KeyDown(0x1e);
  EXPECT_FALSE(EscPressed());
}

}  // namespace
}  // namespace intro
