// Runs of display stores and DAC writes against the loops they stand for:
// from the same moment and the same memory, both must leave the same bytes,
// the same DAC, the same clock, the same pictures from the beam, which
// composes each row at the access that reaches its start, and the same
// blocks marked for the trace.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/pc/bios_video.h"
#include "platform/pc/clock.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/host.h"
#include "platform/pc/host_heap_watch.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/trace_output.h"
#include "platform/pc/vga_timing.h"
#include "tests/platform/run_on_pc.h"
#include "tests/support/picture_keeping_host.h"

namespace platform {

struct ObservedStores {
  std::vector<std::uint8_t> memory;
  Dac dac;
  std::array<bool, HashedScreen::kBlocks> marked{};
  Nanoseconds end = 0;
  std::vector<std::int64_t> frames;  // each picture's
  std::vector<Picture> pictures;
};

// Powers on in mode 13h and runs on the PC with a host that takes every
// picture: lets time pass up to `start`, fills display memory with noise, runs
// `stores` with no block marked before them, and lets two more frames pass so that every row they touched is
// shown.
template <typename Stores>
ObservedStores ObserveStores(Nanoseconds start, Stores stores) {
  PowerOn(0);
  BiosSetVideoMode(VideoMode::kGraphics);
  testing_support::PictureKeepingHost host;
  ObservedStores observed;
  RunOnPc(host, [&] {
    SpendUntil(start);
    std::mt19937 noise(7);
    for (std::uint8_t& byte : display_memory()) byte = static_cast<std::uint8_t>(noise());
    std::array<bool, HashedScreen::kBlocks>& marks = running_pc->side.trace.hashed.written;
    marks.fill(false);
    stores();
    observed.marked = marks;
    {
      const HostSideBlocks the_tests_record;
      observed.memory.assign(display_memory().begin(), display_memory().end());
    }
    observed.dac = dac();
    observed.end = virtual_clock().now;
    SpendUntil(observed.end + 2 * vga_timing::FrameStart(1));
  });
  observed.frames = std::move(host.frames);
  observed.pictures = std::move(host.pictures);
  return observed;
}

// Vectors of 64 KiB are compared, not printed.
inline void ExpectSameStores(const ObservedStores& actual, const ObservedStores& expected) {
  EXPECT_TRUE(actual.memory == expected.memory) << "display memory differs";
  EXPECT_TRUE(actual.dac == expected.dac) << "the DAC differs";
  EXPECT_EQ(actual.marked, expected.marked) << "the blocks marked for the trace differ";
  EXPECT_EQ(actual.end, expected.end);
  ASSERT_EQ(actual.frames, expected.frames);
  for (std::size_t i = 0; i < expected.pictures.size(); ++i) {
    EXPECT_TRUE(actual.pictures[i] == expected.pictures[i]) << "frame " << expected.frames[i];
  }
}

// Moments just before, at and after the start of rows of frame 3 (a deadline
// when pictures are wanted), as far as a few stores of `cost` each before it,
// and moments with no row ahead: in the retrace, and at the frame's start.
inline std::vector<Nanoseconds> StartsAroundDeadlines(Nanoseconds cost) {
  using namespace vga_timing;
  std::vector<Nanoseconds> starts = {FrameStart(3), LineStart(3 * kLinesPerFrame + kRetraceStartLine) + 5,
                                     LineStart(3 * kLinesPerFrame + kVisibleLines) - 1};
  for (const int row : {0, 57, 199}) {
    const Nanoseconds deadline = LineStart(3 * kLinesPerFrame + 2 * row);
    for (const std::int64_t stores : {0, 1, 2, 7, 90}) {
      for (const Nanoseconds within : {Nanoseconds{0}, Nanoseconds{1}, cost - 1}) {
        starts.push_back(deadline - stores * cost - within);
      }
    }
    starts.push_back(deadline + 1);
  }
  return starts;
}

}  // namespace platform
