/*
 * Checks the prism from its arithmetic up to the whole scene. The geometry tests call the
 * projection, the face sort and the face shade directly, passing the depths from the first to the
 * other two. The scene tests play RunPrismScene on the emulated PC: one reads the pacing back from
 * a trace file and then inspects the buffers and palette left behind, the other presses Esc at
 * chosen keyboard reads. The scene works on shared machine state and globals, so graphics mode and
 * an offscreen buffer must be set up before it runs.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "intro/globals.h"
#include "intro/kernel/display.h"
#include "intro/kernel/trig.h"
#include "intro/scenes/prism_scene.h"
#include "intro/scenes/scenes.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/clock.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/runtime.h"
#include "platform/pc/trace.h"
#include "platform/pc/trace_crc32.h"
#include "platform/pc/vga_timing.h"
#include "tests/intro/graphics_mode_test.h"
#include "tests/intro/trace_lines.h"
#include "tests/platform/run_on_pc.h"

namespace intro {
namespace {

using platform::dac;
using platform::DacColour;

// A sine of 0 with a cosine of 128, the scale's 1, leaves a vertex unturned, so its depth equals
// its z. Vertices count from 1; entry 0 stays zero.
PrismDepths DepthsAtAngleZero() {
  PrismDepths depth{};
  for (int k = 1; k <= kPrismVertices; ++k) depth[k] = ProjectPrismVertex(kPrismVertexTable[k], 0, 128).depth;
  return depth;
}

TEST(PrismGeometryTest, AtAngleZeroTheObjectIsSeenUnturned) {
  for (int k = 1; k <= kPrismVertices; ++k)
    EXPECT_EQ(ProjectPrismVertex(kPrismVertexTable[k], 0, 128).depth, kPrismVertexTable[k].z) << k;
  const struct {
    int k;
    std::int16_t sx, sy;
  } drawn_at[] = {{1, 142, 137}, {3, 197, 100}, {14, 160, 100}};
  for (const auto& v : drawn_at) {
    const ProjectedVertex p = ProjectPrismVertex(kPrismVertexTable[v.k], 0, 128);
    EXPECT_EQ(p.sx, v.sx) << "vertex " << v.k;
    EXPECT_EQ(p.sy, v.sy) << "vertex " << v.k;
  }
  const PrismDepths depth = DepthsAtAngleZero();
  auto faces = kPrismFaceTable;
  SortFaces(faces, depth);
  // The sort puts the greatest depth first, so the far cap takes indices 0 to 5. The faces at 6 to
  // 17 may show either middle shade, as their order among themselves is not pinned here.
  for (int j = 0; j < kPrismFaces; ++j) {
    const std::uint8_t shade = FaceShade(faces[j], depth);
    if (j < 6)
      EXPECT_EQ(shade, 23) << "the far cap first";
    else if (j >= 18)
      EXPECT_EQ(shade, 89) << "the near cap, at z = -90, last";
    else
      EXPECT_TRUE(shade == 45 || shade == 67) << int{shade};
  }
}

TEST(PrismGeometryTest, EveryAngleKeepsThePrismInsideItsBox) {
  // The scene's tables turn twice as fast as the global ones: entry a of its
  // sine is entry 2a mod 256 of the global sine.
  platform::PowerOn(0);
  BuildTrigTables();
  for (int a = 0; a < 256; a += 2) {
    // The cast wraps at 256: a = 126 gives 252 and a = 128 gives 0 again, so the loop goes twice
    // round the same 64 angles.
    const auto angle = static_cast<std::uint8_t>(2 * a);
    PrismDepths depth{};
    for (int k = 1; k <= kPrismVertices; ++k) {
      const ProjectedVertex p = ProjectPrismVertex(kPrismVertexTable[k], SinLookup(angle), CosLookup(angle));
      depth[k] = p.depth;
      EXPECT_GE(p.sx, 111) << "a " << a;
      EXPECT_LE(p.sx, 209) << "a " << a;
      EXPECT_GE(p.sy, 52) << "a " << a;
      EXPECT_LE(p.sy, 148) << "a " << a;
      EXPECT_GE(p.depth, -128) << "a " << a;
      EXPECT_LE(p.depth, 128) << "a " << a;
    }
    for (const PrismFace& face : kPrismFaceTable) {
      EXPECT_GE(FaceShade(face, depth), 17) << "a " << a;
      EXPECT_LE(FaceShade(face, depth), 95) << "a " << a;
    }
  }
}

// Only vertex 1 gets a depth, so a face's sum is that depth if it uses the vertex and 0 if not. A
// depth of 3 gives a mean of 1 and moves the five faces to the front; -3 gives -1 and moves them
// to the back. Sums in between truncate to 0 and must leave the table's order alone, which takes a
// stable sort.
TEST(PrismGeometryTest, SortFacesKeepsTiesOfTheTruncatedMeanInOrder) {
  // Faces with vertex 1: 1, 6, 13, 23 and 24 (indices 0, 5, 12, 22, 23).
  const std::vector<int> with_vertex_one = {0, 5, 12, 22, 23};
  auto order_with = [&](bool first) {
    std::vector<PrismFace> order;
    for (int j = 0; j < kPrismFaces; ++j) {
      const bool has = std::count(with_vertex_one.begin(), with_vertex_one.end(), j) > 0;
      if (has == first) order.push_back(kPrismFaceTable[j]);
    }
    return order;
  };
  auto concat = [](std::vector<PrismFace> a, const std::vector<PrismFace>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<PrismFace> unchanged(kPrismFaceTable.begin(), kPrismFaceTable.end());
  const std::vector<PrismFace> to_front = concat(order_with(true), order_with(false));
  const std::vector<PrismFace> to_back = concat(order_with(false), order_with(true));
  const struct {
    std::int16_t depth_of_vertex_one;
    const std::vector<PrismFace>& expected;
  } cases[] = {
      {0, unchanged},  {1, unchanged}, {2, unchanged},  // sums 1 and 2 have mean 0: ties
      {-2, unchanged},                                  // -2 div 3 truncates to 0
      {3, to_front},   {-3, to_back},
  };
  for (const auto& c : cases) {
    PrismDepths depth{};
    depth[1] = c.depth_of_vertex_one;
    auto faces = kPrismFaceTable;
    SortFaces(faces, depth);
    EXPECT_EQ(std::vector<PrismFace>(faces.begin(), faces.end()), c.expected)
        << "depth " << c.depth_of_vertex_one;
  }
}

class PrismSceneTest : public GraphicsModeTest {
 protected:
  void SetUp() override {
    GraphicsModeTest::SetUp();
    AllocOffscreen();
  }
  void TearDown() override {
    GraphicsModeTest::TearDown();
    if (!trace_.empty()) std::filesystem::remove(trace_);
  }

  // Plays the scene with tracing on and returns the trace's lines. mkstemp fills in the X's in
  // place and creates the file; its descriptor is closed because fopen opens the file again by
  // name. The checks use EXPECT, as ASSERT does not compile in a function that returns a value.
  std::vector<TraceLine> PlayTraced() {
    std::string pattern = ::testing::TempDir() + "prism_trace_XXXXXX";
    const int fd = mkstemp(pattern.data());
    EXPECT_GE(fd, 0);
    close(fd);
    trace_ = pattern;
    std::FILE* stream = std::fopen(trace_.c_str(), "w");
    EXPECT_NE(stream, nullptr);
    platform::StartTrace(stream, "intro", platform::TraceCrc32);
    start_ = platform::virtual_clock().now;
    RunPrismScene();
    // The trace is closed while its stream is still open; fclose then flushes the stream, so the
    // file is complete when it is read back.
    platform::CloseTrace();
    std::fclose(stream);
    return ReadTraceLines(trace_);
  }

  std::string trace_;
  platform::Nanoseconds start_ = 0;
};

TEST_F(PrismSceneTest, HidesFrames200And201ThenTrailsAndMeltsUnpaced) {
  const auto lines = PlayTraced();
  const platform::Nanoseconds end = platform::virtual_clock().now;
  std::vector<platform::Nanoseconds> retraces;
  for (const TraceLine& line : lines)
    if (line.kind == "retrace") retraces.push_back(line.at);
  // 199 clean pictures and 49 trail pictures, each after one retrace wait.
  ASSERT_EQ(retraces.size(), 199u + 49u);
  // The clean pictures follow one another a retrace apart; a trail picture's
  // smoothing pass lasts more than a frame, so its wait ends at a later one.
  const double frame_ns = 1e9 / platform::vga_timing::kFramesPerSecond;
  // Waits 1 to 198 lie between clean pictures and must be exactly one frame long; from 199 on any
  // whole number of frames passes.
  for (std::size_t i = 1; i < retraces.size(); ++i) {
    const double frames = (retraces[i] - retraces[i - 1]) / frame_ns;
    ASSERT_NEAR(frames, std::round(frames), 0.001) << "wait " << i << " is a retrace start";
    if (i < 199) {
      ASSERT_EQ(std::round(frames), 1) << "wait " << i;
    }
  }
  // That is two more than the 248 retrace waits: the two hidden frames still test Esc but do not
  // wait.
  EXPECT_EQ(platform::keyboard().reads, 250u) << "Esc is not read during the melt";

  // The melt: 50 smear-and-copy steps after the last wait, none waiting.
  const double melt = (end - retraces.back()) / 1e9;
  // Spread over 50 steps, the limits allow roughly 10 to 60 ms a step.
  EXPECT_GE(melt, 0.5);
  EXPECT_LE(melt, 3.0);
  RecordProperty("prism_melt_virtual_ms", static_cast<int>(melt * 1000));
  RecordProperty("prism_virtual_ms", static_cast<int>((end - start_) / 1e6));

  for (std::uint32_t i = 0; i < kFrameBytes; ++i) ASSERT_EQ(globals().offscreen_buffer[i], 0) << i;
  for (std::uint32_t i = 0; i < kFrameBytes; ++i) ASSERT_EQ(platform::display_memory()[i], 0) << i;
  EXPECT_EQ(platform::video_mode(), platform::VideoMode::kGraphics);
  EXPECT_EQ(dac().entries[0], (DacColour{0, 0, 0}));
  // Entry 100, for example, is (200 % 64, 100 / 12, 1200 % 64) = (8, 8, 48).
  for (int i = 1; i <= 255; ++i)
    ASSERT_EQ(dac().entries[i],
              (DacColour{static_cast<std::uint8_t>(2 * i % 64), static_cast<std::uint8_t>(i / 12),
                         static_cast<std::uint8_t>(12 * i % 64)}))
        << i;
}

TEST_F(PrismSceneTest, EscInAnyFrameEndsTheProgramButNotDuringTheMelt) {
  // The first, a middle and the last of the scene's 250 reads, then a read number that the scene
  // does not reach.
  for (const std::uint64_t read : {1u, 128u, 250u, 251u}) {
    SCOPED_TRACE(read);
    platform::PowerOn(0);
    SetVideoMode(VideoMode::kGraphics);
    AllocOffscreen();
    platform::keyboard().esc_from_read = read;
    // Stays true unless the scene returns: when the program ends inside RunPrismScene, the line
    // that clears it is skipped.
    bool ended = true;
    const int exit_code = platform::RunOnPc([&] {
      RunPrismScene();
      ended = false;
    });
    if (ended) {
      EXPECT_EQ(exit_code, 1);
    }
    if (read <= 250) {
      EXPECT_TRUE(ended);
      EXPECT_EQ(platform::keyboard().reads, read);
      EXPECT_EQ(platform::video_mode(), platform::VideoMode::kText);
      EXPECT_EQ(platform::HeapBytesInUse(), 0u);
      EXPECT_EQ(globals().offscreen_buffer, nullptr);
    } else {
      EXPECT_FALSE(ended) << "the melt does not look at the keyboard";
      // After a normal return the buffer is still allocated, so the test has to free it; ending by
      // Esc has already done so.
      EXPECT_EQ(platform::HeapBytesInUse(), kFrameBytes);
      FreeOffscreen();
    }
  }
}

}  // namespace
}  // namespace intro
