/*
 * Tests the credits scene from its parts up to the whole: stepping the angles, projecting the
 * vertices, choosing the caption window and drawing quads, then full runs of the scene.
 * AnglesOfFrames replays the angle steps, so that the projection can be checked for every frame
 * without running the scene. Two of the full runs watch through samplers what display memory or
 * the drawn picture holds at each frame. What the scene leaves behind depends on how it ends:
 * normally the buffer stays allocated, on Esc it is freed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "intro/globals.h"
#include "intro/kernel/display.h"
#include "intro/kernel/font.h"
#include "intro/kernel/trig.h"
#include "intro/scenes/credits_scene.h"
#include "intro/scenes/scenes.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/runtime.h"
#include "tests/intro/scenes/frame_sampler.h"
#include "tests/platform/run_on_pc.h"

namespace intro {
namespace {

using platform::display_memory;

struct Angles {
  std::int16_t tilt, turn, roll;
  bool operator==(const Angles&) const = default;
};

// The angles each frame draws with, frames counted from 1.
std::vector<Angles> AnglesOfFrames(int frames) {
  // Entry 0 is the state before the first frame, so that entry f belongs to frame f.
  std::vector<Angles> angles{{0, 0, 0}};
  for (int f = 1; f <= frames; ++f) {
    const Angles& a = angles.back();
    // The new entry is complete before push_back can move the storage that a refers to.
    angles.push_back({StepAngle(a.tilt, 6), StepAngle(a.turn, 3), StepAngle(a.roll, 3)});
  }
  return angles;
}

class CreditsSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PowerOn(0);
    BuildTrigTables();
  }
};

TEST_F(CreditsSceneTest, AnglesStartAgainAt1AndAreNeverZero) {
  const auto angles = AnglesOfFrames(450);
  // The restart is no modulo: in frame 43 tilt would go from 252 to 258 and becomes 1, not 2. Its
  // second lap then runs over other values than the first, up to 1 + 42 * 6 = 253 in frame 85.
  const struct {
    int frame;
    Angles angles;
  } cases[] = {{1, {6, 3, 3}},      {2, {12, 6, 6}},   {3, {18, 9, 9}}, {42, {252, 126, 126}},
               {43, {1, 129, 129}}, {85, {253, 1, 1}}, {86, {1, 4, 4}}};
  for (const auto& c : cases) EXPECT_EQ(angles[c.frame], c.angles) << "frame " << c.frame;
  for (int f = 1; f <= 450; ++f) {
    for (std::int16_t a : {angles[f].tilt, angles[f].turn, angles[f].roll}) {
      ASSERT_GE(a, 1) << "frame " << f;
      ASSERT_LE(a, 253) << "frame " << f;
    }
  }
}

TEST_F(CreditsSceneTest, RotationTruncatesAfterEveryStep) {
  // Truncation goes toward zero; flooring would make the two quotients noted below -1 and -10.
  // Vertices are numbered from 1 here, so the lookup subtracts one.
  const struct {
    int vertex;
    Angles angles;
    ProjectedVertex expected;
  } cases[] = {
      {1, {6, 3, 3}, {5, 69, 75}},
      {9, {6, 3, 3}, {0, 91, 142}},  // -62 / 128 truncates to 0, 896 / -90 to -9
      {1, {0, 0, 0}, {5, 70, 70}},
  };
  for (const auto& c : cases) {
    const ProjectedVertex p =
        RotateAndProject(CreditsVertices[c.vertex - 1], c.angles.tilt, c.angles.turn, c.angles.roll);
    EXPECT_EQ(p.depth, c.expected.depth) << "vertex " << c.vertex;
    EXPECT_EQ(p.screenX, c.expected.screenX) << "vertex " << c.vertex;
    EXPECT_EQ(p.screenY, c.expected.screenY) << "vertex " << c.vertex;
  }
}

TEST_F(CreditsSceneTest, EveryFrameProjectsInsideTheSmoothedRows) {
  const auto angles = AnglesOfFrames(450);
  for (int f = 1; f <= 450; ++f) {
    for (const CreditsVertex& v : CreditsVertices) {
      const ProjectedVertex p = RotateAndProject(v, angles[f].tilt, angles[f].turn, angles[f].roll);
      ASSERT_GE(p.screenX, 45) << "frame " << f;
      ASSERT_LE(p.screenX, 154) << "frame " << f;
      ASSERT_GE(p.screenY, 58) << "frame " << f;
      ASSERT_LE(p.screenY, 149) << "frame " << f;
      ASSERT_GE(p.depth, -35) << "frame " << f;
      ASSERT_LE(p.depth, 27) << "frame " << f;
    }
  }
}

TEST_F(CreditsSceneTest, CaptionWindowsHaveStrictBounds) {
  // CaptionWindow is asked with five times the frame number, so a limit can be hit exactly: frame
  // 109 gives 545 and window 1, frame 110 gives 550 and no window, frame 111 gives 555 and window
  // 2.
  const struct {
    int frame, window;
  } cases[] = {{1, 1},   {109, 1}, {110, 0}, {111, 2}, {249, 2}, {250, 0},
               {251, 3}, {349, 3}, {350, 0}, {351, 4}, {449, 4}, {450, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(CaptionWindow(static_cast<std::int16_t>(5 * c.frame)), c.window) << "frame " << c.frame;
  }
}

TEST_F(CreditsSceneTest, QuadsOneAndTwoSetOnlyTheFirstVertexPixel) {
  platform::BiosSetVideoMode(platform::VideoMode::kGraphics);
  AllocOffscreen();
  for (int v = 0; v < kCreditsVertexCount; ++v) {
    // Spreads the other vertices over separate pixels, so that anything drawn at one of them would
    // show up.
    globals().vertexScreenX[v] = static_cast<std::int16_t>(100 + v);
    globals().vertexScreenY[v] = static_cast<std::int16_t>(60 + 3 * v);
  }
  // Puts the first vertex where the first frame's angles project it.
  globals().vertexScreenX[0] = 69;
  globals().vertexScreenY[0] = 75;
  DrawQuadEdges(1);
  DrawQuadEdges(2);
  for (std::uint32_t i = 0; i < kFrameBytes; ++i) {
    ASSERT_EQ(globals().offscreen_buffer[i], i == 75 * 320 + 69 ? 6 : 0) << i;
  }
}

// Each window's captions drawn alone: the offsets of their ink.
std::vector<std::vector<int>> CaptionInk() {
  struct Caption {
    std::int16_t x, y;
    const char* text;
  };
  const std::vector<std::vector<Caption>> windows = {
      {{165, 10, "kode@and@gfx@@by"}, {15, 100, "pim"}, {165, 100, "ruk"}},
      {{125, 10, "additional@design@and@coding"}, {15, 100, "zabbo"}, {165, 100, "k@on@ihan@muuten@vaan"}},
      {{165, 10, "moosiks@by"}, {165, 100, "grunk"}},
      {{165, 10, "font@by"}, {15, 100, "sorvek@of"}, {165, 100, "q"}},
  };
  std::vector<std::vector<int>> ink;
  for (const auto& window : windows) {
    display_memory().fill(0);
    // Drawn over cleared memory, so whatever is not 0 afterwards is caption ink. The order of the
    // lists numbers the windows: ink[0] belongs to window 1.
    for (const Caption& c : window) DrawTitle(c.x, c.y, 2, c.text);
    ink.emplace_back();
    for (int i = 0; i < 64000; ++i) {
      if (display_memory()[i] != 0) ink.back().push_back(i);
    }
  }
  return ink;
}

TEST_F(CreditsSceneTest, PlaysFourCaptionWindowsOverTheTurningLetterIn450Frames) {
  // Comes before the mode is set and the scene runs, because it draws in display memory itself.
  const auto ink = CaptionInk();
  platform::BiosSetVideoMode(platform::VideoMode::kGraphics);
  AllocOffscreen();
  std::vector<int> shown;  // the window on screen at each beam frame, repeats left out
  FrameSampler sampler([&](platform::Nanoseconds) {
    int window = 0;
    for (int w = 0; w < 4; ++w) {
      // A window counts only when all of its ink holds colour 31, so captions that are still being
      // drawn are not taken for a window.
      if (std::all_of(ink[w].begin(), ink[w].end(), [](int i) { return display_memory()[i] == 31; })) {
        EXPECT_EQ(window, 0) << "two windows at once";
        window = w + 1;
      }
    }
    if (shown.empty() || shown.back() != window) shown.push_back(window);
  });
  platform::RunOnPc(sampler, RunCreditsScene);
  // The zeros in between come from the frames on the windows' limits, such as 110, and the last
  // one from frame 450.
  EXPECT_EQ(shown, (std::vector<int>{1, 0, 2, 0, 3, 0, 4, 0}));
  // The scene reads the keyboard once a frame, so the number of reads gives the number of frames.
  EXPECT_EQ(platform::keyboard().reads, 450u);
  // The last frame has no captions: the screen is the buffer's copy.
  EXPECT_TRUE(std::equal(globals().offscreen_buffer, globals().offscreen_buffer + kFrameBytes,
                         display_memory().begin()));
  EXPECT_EQ(platform::HeapBytesInUse(), kFrameBytes) << "the buffer stays for the end of the show";
  const auto lit = std::count_if(globals().offscreen_buffer, globals().offscreen_buffer + kFrameBytes,
                                 [](std::uint8_t b) { return b != 0; });
  EXPECT_GT(lit, 0) << "the letter's trail";
  // A mean never exceeds its largest term, so smoothing adds no higher colour. Caption ink, 31,
  // would break this bound if it got into the buffer.
  EXPECT_TRUE(std::all_of(globals().offscreen_buffer, globals().offscreen_buffer + kFrameBytes,
                          [](std::uint8_t b) { return b <= 6; }));
}

// The captions are drawn into display memory right after a copy and covered
// by the next: the beam shows them because the frame's smoothing pass keeps
// that copy a few retraces away.
TEST_F(CreditsSceneTest, CaptionsReachThePictureTheBeamDraws) {
  platform::BiosSetVideoMode(platform::VideoMode::kGraphics);
  AllocOffscreen();
  int frames = 0;
  int frames_with_caption = 0;
  {
    PictureSampler sampler([&](const platform::Picture& picture) {
      ++frames;
      // Looked up for each picture, so that the comparison follows the palette in force at that
      // moment.
      const std::uint32_t ink = platform::ToRgb(platform::dac().entries[31]);
      // Adds 1 only when both bands of rows show ink; each window has text at y = 10 and at y =
      // 100.
      frames_with_caption += RowsShow(picture, 10, 15, ink) && RowsShow(picture, 100, 105, ink);
    });
    platform::RunOnPc(sampler, RunCreditsScene);
  }
  // Not every frame can be asked for: some windows' limits leave a frame bare, and the beam may
  // pass the rows before the captions are drawn.
  EXPECT_GT(frames_with_caption, frames / 2) << frames_with_caption << " of " << frames;
}

TEST_F(CreditsSceneTest, EscReleasesTheBufferAndEndsInTextMode) {
  platform::BiosSetVideoMode(platform::VideoMode::kGraphics);
  AllocOffscreen();
  // The hundredth read reports Esc, so the scene is cut short in its hundredth frame.
  platform::keyboard().esc_from_read = 100;
  // On Esc the scene ends the program itself, with exit code 1; if it returned instead, the line
  // after the call would record a failure.
  EXPECT_EQ(platform::RunOnPc([] {
              RunCreditsScene();
              ADD_FAILURE() << "the scene returned";
            }),
            1);
  // No further read may follow the one that reported Esc.
  EXPECT_EQ(platform::keyboard().reads, 100u);
  EXPECT_EQ(platform::HeapBytesInUse(), 0u);
  EXPECT_EQ(platform::video_mode(), platform::VideoMode::kText);
}

}  // namespace
}  // namespace intro
