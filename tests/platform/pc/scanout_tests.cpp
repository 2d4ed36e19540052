#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/pc/bios_video.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/host.h"
#include "platform/pc/host_heap_watch.h"
#include "platform/pc/ports.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/scanout.h"
#include "platform/pc/text_render.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/vga_timing.h"
#include "tests/platform/run_on_pc.h"
#include "tests/support/picture_keeping_host.h"

namespace platform {
namespace {

using namespace vga_timing;

class ScanoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PowerOn(0);
    BiosSetVideoMode(VideoMode::kGraphics);
    SpendUntil(FrameStart(2));
  }

  // Runs `body` from frame 2 on, its frames going to `host`.
  void Play(const std::function<void()>& body) { RunOnPc(host, body); }

  // Time passes to the moment the beam reaches row `row` of frame `frame`.
  void WaitForRow(std::int64_t frame, int row) { SpendUntil(LineStart(frame * kLinesPerFrame + 2 * row)); }

  testing_support::PictureKeepingHost host;
};

constexpr std::uint32_t kWhite = 0xffffff;

TEST_F(ScanoutTest, APaletteWriteMidFrameShowsOnlyBelowTheBeam) {
  Play([&] {
    // The four port writes end one microsecond before the beam reaches row 100.
    SpendUntil(LineStart(2 * kLinesPerFrame + 2 * 100) - 5 * kPortAccessNs);
    OutPort(kDacWriteIndexPort, 0);
    for (int i = 0; i < 3; ++i) OutPort(kDacDataPort, 63);
    SpendUntil(FrameStart(3));
    ASSERT_EQ(host.pictures.size(), 1u);
    const Picture& frame = host.pictures[0];
    EXPECT_EQ(frame.pixels[99 * kGraphicsWidth], 0u) << "row 99 was scanned before the write";
    EXPECT_EQ(frame.pixels[100 * kGraphicsWidth], kWhite) << "row 100 after it";
    EXPECT_EQ(frame.pixels[199 * kGraphicsWidth + 319], kWhite);
  });
}

TEST_F(ScanoutTest, AWriteJustAfterARowStartsWaitsForTheNextFrame) {
  Play([&] {
    WaitForRow(2, 50);
    WriteDisplay(50 * 320 + 7, 15);
    WriteDisplay(51 * 320 + 7, 15);
    SpendUntil(FrameStart(4));
    ASSERT_EQ(host.pictures.size(), 2u);
    EXPECT_EQ(host.pictures[0].pixels[50 * kGraphicsWidth + 7], 0u);
    EXPECT_EQ(host.pictures[0].pixels[51 * kGraphicsWidth + 7], kWhite);
    EXPECT_EQ(host.pictures[1].pixels[50 * kGraphicsWidth + 7], kWhite);
  });
}

TEST_F(ScanoutTest, TheInvisibleTailIsNeverShown) {
  Play([&] {
    for (std::uint32_t offset = kVisibleBytes; offset < kDisplayMemorySize; ++offset) {
      WriteDisplay(static_cast<std::uint16_t>(offset), 15);
    }
    SpendUntil(FrameStart(4));
    for (const std::uint32_t pixel : host.pictures.back().pixels) ASSERT_EQ(pixel, 0u);
  });
}

TEST_F(ScanoutTest, TextModeIsComposedAsNineBySixteenCells) {
  Play([&] {
    BiosSetVideoMode(VideoMode::kText);
    SpendUntil(FrameStart(4));
    EXPECT_EQ(host.pictures.back().width, kTextWidth);
    EXPECT_EQ(host.pictures.back().height, kTextHeight);
  });
}

// A change to what the screen shows, for the tables below.
struct Change {
  const char* what;
  void (*apply)();
};

// Text frames are drawn again only when what they show changed; every kind of
// change must still reach the next frame.
TEST_F(ScanoutTest, TextFramesFollowEveryChangeOfTheScreen) {
  Play([&] {
    const Change changes[] = {
        {"nothing (the cursor blinks on its own)", [] {}},
        {"a character", [] { text_screen().characters[0] = 'A'; }},
        {"an attribute", [] { text_screen().attributes[0] = 0x1f; }},
        {"the cursor's place", [] { text_screen().cursor_column = 5; }},
        {"a text colour in the DAC",
         [] {
           dac().entries[7] = {63, 0, 0};
         }},
    };
    BiosSetVideoMode(VideoMode::kText);
    std::int64_t frame = 5;
    for (const Change& change : changes) {
      change.apply();
      // 16 frames: the cursor's whole blink.
      for (int i = 0; i < 16; ++i, ++frame) {
        SpendUntil(FrameStart(frame));
        Picture expected;
        RenderTextScreen(expected, host.frames.back() % 16 < 8);
        ASSERT_EQ(host.pictures.back().pixels, expected.pixels)
            << change.what << ", frame " << host.frames.back();
      }
    }
  });
}

// A row is composed again only when its bytes or the palette changed; every
// kind of change must still reach the next frame, and none may leave a stale
// row behind. Each change is made while the beam is in the vertical blank.
TEST_F(ScanoutTest, RowsNotComposedAgainStillFollowEveryChange) {
  // The test's own, kept beside the machine: the show's stack holds no
  // block of the host's heap across a frame's end.
  Picture expected;
  Play([&] {
    const Change changes[] = {
        {"nothing", [] {}},
        {"the first dot", [] { WriteDisplay(0, 1); }},
        {"the last visible dot", [] { WriteDisplay(kVisibleBytes - 1, 2); }},
        {"a byte written with the value it had", [] { WriteDisplay(500, display_memory()[500]); }},
        {"a colour the screen uses",
         [] {
           dac().entries[1] = {10, 20, 30};
         }},
        {"a colour changed and changed back",
         [] {
           const DacColour was = dac().entries[2];
           dac().entries[2] = {63, 63, 63};
           dac().entries[2] = was;
         }},
        {"a whole new palette", [] { DacLoad(Palette{}); }},
        {"text mode and back, memory written between",
         [] {
           BiosSetVideoMode(VideoMode::kText);
           BiosSetVideoMode(VideoMode::kGraphics);
           for (int i = 0; i < 64; ++i) WriteDisplay(static_cast<std::uint16_t>(i * 997), 3);
         }},
    };
    // 40 lines before frame `frame` begins: its beam is in the blank.
    const auto blank_before = [](std::int64_t frame) { return LineStart(frame * kLinesPerFrame - 40); };
    for (std::uint32_t i = 0; i < kVisibleBytes; ++i) WriteDisplay(static_cast<std::uint16_t>(i), i % 7);
    std::int64_t frame = 3;
    for (const Change& change : changes) {
      SpendUntil(blank_before(frame));
      change.apply();
      {
        const HostSideBlocks the_tests_record;
        expected = ComposeScreen();
      }
      // The first frame begun after the change (a mode set takes frames).
      frame = virtual_clock().now / FrameStart(1) + 1;
      SpendUntil(blank_before(++frame));
      ASSERT_EQ(host.pictures.back(), expected) << change.what;
      // And the frame after, with nothing changed.
      SpendUntil(blank_before(++frame));
      ASSERT_EQ(host.pictures.back(), expected) << change.what << ", one frame later";
    }
  });
}

// Takes the pictures of every other frame only, and counts the questions.
class EveryOtherFrameHost : public testing_support::PictureKeepingHost {
 public:
  bool WantsPictures() const override {
    ++asked;
    return frames_ended % 2 == 0;
  }
  void OnFrameEnd(Nanoseconds, FrameInput&) override { ++frames_ended; }
  mutable int asked = 0;
  int frames_ended = 0;
};

// A palette write in the middle of each frame, so that a picture composed at
// the wrong moment shows it above the beam too.
void PlayFramesWithMidFrameWrites(int first_frame, int frames) {
  for (int f = first_frame; f < first_frame + frames; ++f) {
    SpendUntil(LineStart(std::int64_t{f} * kLinesPerFrame + 200));
    OutPort(kDacWriteIndexPort, 0);
    for (int i = 0; i < 3; ++i) OutPort(kDacDataPort, static_cast<std::uint8_t>(f % 64));
  }
  SpendUntil(FrameStart(first_frame + frames));
}

TEST_F(ScanoutTest, AHostDecliningAFrameGetsTheOthersAsTheBeamDrewThem) {
  Play([] { PlayFramesWithMidFrameWrites(2, 6); });
  const std::vector<Picture> every_frame = host.pictures;
  ASSERT_EQ(every_frame.size(), 6u);

  PowerOn(0);
  BiosSetVideoMode(VideoMode::kGraphics);
  SpendUntil(FrameStart(2));
  EveryOtherFrameHost picky;
  RunOnPc(picky, [] { PlayFramesWithMidFrameWrites(2, 6); });
  ASSERT_EQ(picky.frames.size(), 3u);
  for (std::size_t i = 0; i < picky.frames.size(); ++i) {
    EXPECT_EQ(picky.pictures[i], every_frame[picky.frames[i] - 2]) << "frame " << picky.frames[i];
  }
  EXPECT_LE(picky.asked, 7) << "once as each frame begins";
}

// Unseen, frames in either mode are never drawn: the pictures are not even
// made (a headless run spares their memory).
TEST_F(ScanoutTest, FramesNobodyWantsLeaveBothPicturesUnmade) {
  RunOnPc([] {
    PlayFramesWithMidFrameWrites(2, 3);
    BiosSetVideoMode(VideoMode::kText);
    WriteText("unseen");
    SpendUntil(FrameStart(8));
  });
  EXPECT_TRUE(running_pc->side.scanout.graphics_picture.pixels.empty());
  EXPECT_TRUE(running_pc->side.scanout.text_picture.pixels.empty());
}

}  // namespace
}  // namespace platform
