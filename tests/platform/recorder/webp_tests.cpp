// Animated WebP: the show at the VGA's own pace, every frame exact.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "miniintro/miniintro.h"
#include "platform/command_line/program.h"
#include "platform/pc/vga_timing.h"
#include "tests/platform/recorder/decoded_video.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class AnimatedWebpTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = scratch_.path() + "/"; }

  // miniintro recorded headless to `name` at 320x240, the last screen held
  // for half a second.
  testing::DecodedVideo Record(const std::string& name) {
    std::vector<std::string> args = {"miniintro", "--headless", "--record", dir_ + name,
                                     "--size",    "320x240",    "--hold",   "0.5"};
    EXPECT_EQ(testing_support::RunProgramWith(args, miniintro::kProgram), 0);
    std::string error;
    testing::DecodedVideo video = testing::DecodeVideo(dir_ + name, &error);
    EXPECT_TRUE(error.empty()) << error;
    return video;
  }

  testing_support::ScratchFolder scratch_{"webp"};
  std::string dir_;
};

TEST_F(AnimatedWebpTest, EveryFrameIsTheLosslessPictureAndTheDurationsAddUpToTheShow) {
  const testing::DecodedVideo lossless = Record("show.mkv");
  const testing::DecodedVideo webp = Record("show.webp");
  ASSERT_EQ(webp.frames.size(), lossless.frames.size());
  for (std::size_t i = 0; i < webp.frames.size(); ++i) {
    ASSERT_TRUE(webp.frames[i] == lossless.frames[i]) << "frame " << i;
  }
  // The pictures stand from frame to frame: together as long as the frames.
  const double frames_ms = vga_timing::FrameStart(static_cast<std::int64_t>(lossless.frames.size())) / 1e6;
  const int sum = std::accumulate(webp.picture_milliseconds.begin(), webp.picture_milliseconds.end(), 0);
  EXPECT_NEAR(sum, frames_ms, 0.5);
  // Fewer pictures than frames: a frame that is the one before again only
  // makes that one stand longer.
  EXPECT_LT(webp.picture_milliseconds.size(), webp.frames.size());
}

// A GIF holds a picture each 1/50 s at most, the WebP every frame: the WebP
// is smaller still.
TEST_F(AnimatedWebpTest, IsNoLargerThanTheGifOfTheSameRun) {
  Record("show.webp");
  Record("show.gif");
  EXPECT_LE(fs::file_size(dir_ + "show.webp"), fs::file_size(dir_ + "show.gif"));
}

}  // namespace
}  // namespace platform
