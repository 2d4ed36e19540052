// A frame reached again (a seek, a step back, backwards play: the runner
// goes to the frame before from a checkpoint and runs the frame) has the very
// x-ray the straight run gave it.
#include <gtest/gtest.h>

#include <cstdint>

#include "intro/sequence/sequence.h"
#include "miniintro/miniintro.h"
#include "platform/pc/time_of_day.h"
#include "platform/runner/checkpoint_maker.h"
#include "platform/runner/play_show.h"
#include "platform/runner/show_runner.h"
#include "tests/platform/show_folder_test.h"
#include "tests/platform/xray/xray_taker.h"

namespace platform {
namespace {

// Compares two x-rays of one frame field by field, down to each beam line, so that a failure names
// the frame and the line. The test below keeps a chapter's x-rays from one uninterrupted run, then
// has a second runner go back through the same frames by way of checkpoints and run each singly.
// Both runs start from the same time of day, as their x-rays could not be expected to match
// otherwise.
void ExpectSameXray(const XrayFrame& again, const XrayFrame& straight) {
  const std::string frame = "frame " + std::to_string(straight.frame);
  EXPECT_EQ(again.at, straight.at) << frame;
  EXPECT_EQ(again.written, straight.written) << frame;
  EXPECT_EQ(again.dac_writes, straight.dac_writes) << frame;
  EXPECT_EQ(again.ports, straight.ports) << frame;
  EXPECT_EQ(again.palette, straight.palette) << frame;
  EXPECT_EQ(again.display_memory, straight.display_memory) << frame;
  EXPECT_EQ(again.offscreen_buffer, straight.offscreen_buffer) << frame;
  for (int line = 0; line < kBeamLines; ++line) {
    EXPECT_EQ(again.lines[line].writes, straight.lines[line].writes) << frame << " line " << line;
    EXPECT_EQ(again.lines[line].entries, straight.lines[line].entries) << frame << " line " << line;
    EXPECT_EQ(again.lines[line].last_colour, straight.lines[line].last_colour) << frame << " line " << line;
  }
}

class XrayReplayTest : public ShowFolderTest {};

TEST_F(XrayReplayTest, AFrameReachedAgainFromACheckpointHasTheStraightRunsXray) {
  const struct {
    Show show;
    const char* chapter;
    int frames;
  } cases[] = {{miniintro::RunMiniIntro, "noise", 40}, {intro::RunIntro, "picture", 200}};
  for (const auto& c : cases) {
    XrayTaker straight(c.chapter, c.frames);
    PlayShow(c.show, straight, TicksFromTimeOfDay(kReproducibleStartTime));
    // Also makes sure that the chapter was reached, so that its first frame is set and there is a
    // last x-ray to start from.
    ASSERT_EQ(straight.xrays.size(), static_cast<std::size_t>(c.frames)) << c.chapter;

    ShowRunner runner(c.show, TicksFromTimeOfDay(kReproducibleStartTime));
    Checkpoints checkpoints;
    // The checkpoints gathered here are those GoTo is given below.
    MapShow(runner, &checkpoints);
    // Backwards, a frame at a time, as backwards play goes.
    for (auto frame = straight.xrays.rbegin(); frame != straight.xrays.rend(); std::advance(frame, 7)) {
      runner.GoTo(frame->first, &checkpoints);
      XrayTaker again(c.chapter, c.frames);
      // The chapter's start is not run again when a later frame is, so the taker is told of it;
      // without it OnFrame would keep nothing.
      again.first = *straight.first;
      ASSERT_TRUE(runner.RunFrame(again));
      ASSERT_TRUE(again.xrays.contains(frame->first)) << frame->first;
      ExpectSameXray(again.xrays.at(frame->first), frame->second);
      // Stops before a step of 7 could pass the end: of 40 frames the offsets are 39, 32, 25, 18,
      // 11 and 4, and at 4 only 5 are left.
      if (std::distance(frame, straight.xrays.rend()) <= 7) break;
    }
  }
}

}  // namespace
}  // namespace platform
