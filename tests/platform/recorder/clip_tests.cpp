// Clips: a recording of a span of the show (--from, --to) holds, frame for
// frame, what a recording of the whole show holds over that span.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "miniintro/miniintro.h"
#include "platform/command_line/program.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/vga_timing.h"
#include "platform/player/play_time.h"
#include "platform/runner/checkpoint_maker.h"
#include "platform/runner/show_map.h"
#include "platform/runner/show_runner.h"
#include "tests/platform/recorder/decoded_video.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class ClipTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = scratch_.path() + "/"; }

  // Records miniintro headless, small and lossless, the last screen a single
  // frame, with `span` options.
  testing::DecodedVideo Record(const std::string& name, std::vector<std::string> span) {
    std::vector<std::string> args = {"miniintro", "--headless", "--record", dir_ + name,
                                     "--size",    "320x240",    "--hold",   "0"};
    args.insert(args.end(), span.begin(), span.end());
    EXPECT_EQ(testing_support::RunProgramWith(args, miniintro::kProgram), 0);
    std::string error;
    testing::DecodedVideo video = testing::DecodeVideo(dir_ + name, &error);
    EXPECT_TRUE(error.empty()) << error;
    return video;
  }

  testing_support::ScratchFolder scratch_{"clip_test"};
  std::string dir_;
};

TEST_F(ClipTest, AClipHoldsTheSameFramesAsThatSpanOfTheWholeRecording) {
  const testing::DecodedVideo whole = Record("whole.mkv", {});
  ShowRunner runner(miniintro::RunMiniIntro, TicksFromTimeOfDay(kReproducibleStartTime));
  const ShowMap map = MapShow(runner, nullptr);
  // Every frame, then the last screen.
  ASSERT_EQ(static_cast<std::int64_t>(whole.frames.size()), map.frames + 1);

  const struct {
    const char* what;
    std::vector<std::string> span;
    std::int64_t from, to;  // frames of the whole recording
  } kCases[] = {
      {"inside the noise burst",
       {"--from", "4", "--to", "5.5"},
       FrameAt(4'000'000'000),
       FrameAt(5'500'000'000)},
      {"across the start of the noise burst, to its end",
       {"--from", "0:02.5", "--to", "noise"},
       FrameAt(2'500'000'000),
       map.Find("pattern")->frame},
      {"the greetings, to past the end: the last screen too",
       {"--from", "greetings", "--to", "99"},
       map.Find("greetings")->frame,
       map.frames + 1},
  };
  for (const auto& c : kCases) {
    const testing::DecodedVideo clip = Record(std::string(c.span[1]) + ".mkv", c.span);
    ASSERT_EQ(static_cast<std::int64_t>(clip.frames.size()), c.to - c.from) << c.what;
    EXPECT_DOUBLE_EQ(clip.seconds[0], 0) << c.what;
    for (std::size_t i = 0; i < clip.frames.size(); ++i) {
      ASSERT_TRUE(clip.frames[i] == whole.frames[c.from + i]) << c.what << ": frame " << i;
      // At the VGA's rate from 0, in the container's whole milliseconds.
      EXPECT_NEAR(clip.seconds[i], i / vga_timing::kFramesPerSecond, 0.001) << c.what << ": frame " << i;
    }
  }
}

}  // namespace
}  // namespace platform
