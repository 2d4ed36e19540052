// What keeps snapshots sound: the show holds nothing of the host's heap
// across a frame's end, a snapshot goes back on its own runner only, and the
// machine's heap stays where the show's addresses lead.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/pc/bios_video.h"
#include "platform/pc/ports.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/runtime.h"
#include "platform/runner/headless_host.h"
#include "platform/runner/play_show.h"
#include "platform/runner/show_runner.h"

namespace platform {
namespace {

void WaitForRetraces(int count) {
  for (int i = 0; i < count; ++i) {
    while ((InPort(kInputStatusPort) & kStatusVerticalRetrace) != 0) {
    }
    while ((InPort(kInputStatusPort) & kStatusVerticalRetrace) == 0) {
    }
  }
}

// Keeps a string of 100 characters, on the host's heap, across five retrace
// waits: a snapshot of any of those frames, put back after the string was
// freed, would free it again.
void KeepAStringAcrossFiveWaits() {
  BiosSetVideoMode(VideoMode::kGraphics);
  const std::string kept(100, 'k');
  WaitForRetraces(5);
  WriteLine(kept);
}

// The same string, gone before the frame ends.
void UseAStringWithinAFrame() {
  BiosSetVideoMode(VideoMode::kGraphics);
  {
    const std::string used(100, 'u');
    WriteLine(used);
  }
  WaitForRetraces(5);
}

TEST(SnapshotRuleDeathTest, AShowThatKeepsTheHostsHeapAcrossAFrameEndIsStoppedThere) {
  HeadlessHost nobody;
  EXPECT_DEATH(PlayShow(KeepAStringAcrossFiveWaits, nobody, 0),
               "The show keeps 1 block\\(s\\) of the host's heap .* across a frame's end");
}

// A frame's end passed on the show's stack, as an unseen stretch passes it,
// is held to the rule as well.
TEST(SnapshotRuleDeathTest, AFrameEndPlayedThroughUnseenIsStoppedThereToo) {
  EXPECT_DEATH(
      {
        ShowRunner runner(KeepAStringAcrossFiveWaits, 0);
        HeadlessHost nobody;
        runner.PlayUnseenTo(100, nobody);
      },
      "The show keeps 1 block\\(s\\) of the host's heap .* across a frame's end");
}

TEST(SnapshotRuleTest, AStringGoneBeforeTheFrameEndsIsTheShowsOwnBusiness) {
  HeadlessHost nobody;
  EXPECT_EQ(PlayShow(UseAStringWithinAFrame, nobody, 0), 0);
}

TEST(SnapshotRuleDeathTest, ASnapshotGoesBackOnItsOwnRunnerOnly) {
  ShowRunner first(UseAStringWithinAFrame, 0);
  ShowRunner second(UseAStringWithinAFrame, 0);
  const Snapshot of_first = first.Save();
  EXPECT_DEATH(second.Restore(of_first), "A snapshot of runner [0-9]+ cannot be put back on runner [0-9]+");
}

TEST(SnapshotRuleTest, ARunnerMadeWhereAnotherWasIsAnotherRunner) {
  auto first = std::make_unique<ShowRunner>(UseAStringWithinAFrame, 0);
  const std::uint64_t first_id = first->id();
  first.reset();
  const ShowRunner second(UseAStringWithinAFrame, 0);
  EXPECT_NE(second.id(), first_id);
}

struct ScratchGlobals {
  std::uint8_t* block;
};

// A block of the machine's heap, its address in the program's globals,
// filled with the number of each frame's wait.
void FillABlockEveryFrame() {
  ScratchGlobals& globals = ProgramGlobals<ScratchGlobals>();
  globals.block = GetMem(1000);
  for (int n = 1; n <= 20; ++n) {
    std::memset(globals.block, n, 1000);
    WaitForRetraces(1);
  }
}

// The snapshot's copy of the globals keeps the address of the running
// machine's heap: sound, for that heap never moves and the copy goes back
// into that machine alone.
TEST(SnapshotRuleTest, TheHeapStaysWhereTheShowsAddressesLead) {
  ShowRunner runner(FillABlockEveryFrame, 0);
  HeadlessHost nobody;
  while (runner.next_frame() < 5 && runner.RunFrame(nobody)) {
  }
  const std::uint8_t* heap = runner.machine().runtime.heap.data();
  const std::uint8_t at_save = heap[999];
  const Snapshot snapshot = runner.Save();
  while (runner.RunFrame(nobody)) {
  }
  ASSERT_EQ(heap[999], 20);
  runner.Restore(snapshot);
  EXPECT_EQ(runner.machine().runtime.heap.data(), heap);
  EXPECT_EQ(heap[999], at_save);
  ScratchGlobals globals;
  std::memcpy(&globals, runner.machine().program_data, sizeof globals);
  EXPECT_EQ(globals.block, heap);
  while (runner.RunFrame(nobody)) {
  }
  EXPECT_EQ(runner.exit_code(), 0);
  EXPECT_EQ(heap[999], 20);
}

}  // namespace
}  // namespace platform
