// `--xray --record`: the recording is the x-ray view of each frame at the
// recording's whole size, the same bytes on every run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "miniintro/miniintro.h"
#include "platform/command_line/program.h"
#include "platform/pc/time_of_day.h"
#include "platform/runner/play_show.h"
#include "platform/runner/show_runner.h"
#include "platform/xray/xray_drawing.h"
#include "tests/platform/recorder/decoded_video.h"
#include "tests/platform/xray/xray_taker.h"
#include "tests/support/read_file.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

using testing_support::ReadFile;

// miniintro's noise burst for half a second, as the x-ray view at 640x480.
int RecordXray(const std::string& path) {
  std::vector<std::string> args = {"miniintro", "--headless", "--xray", "--record", path,
                                   "--from",    "noise",      "--to",   "3.5",      "--hold",
                                   "0",         "--size",     "640x480"};
  return testing_support::RunProgramWith(args, miniintro::kProgram);
}

class XrayRecordingTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return scratch_ / name; }
  testing_support::ScratchFolder scratch_{"xray_recording"};
};

TEST_F(XrayRecordingTest, TwoRunsWriteTheSameBytes) {
  const std::string first = Path("1.mkv"), second = Path("2.mkv");
  ASSERT_EQ(RecordXray(first), 0);
  ASSERT_EQ(RecordXray(second), 0);
  const std::string bytes = ReadFile(first);
  EXPECT_GT(bytes.size(), 10'000u);
  EXPECT_TRUE(bytes == ReadFile(second)) << "the two recordings differ";
}

// Each recorded frame is the view drawn from that frame's x-ray and picture,
// as a host of the show's own takes them.
TEST_F(XrayRecordingTest, EachFrameIsTheXrayViewOfTheShowsFrame) {
  const std::string path = Path("view.mkv");
  ASSERT_EQ(RecordXray(path), 0);
  std::string error;
  const testing::DecodedVideo video = testing::DecodeVideo(path, &error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_GT(video.frames.size(), 20u);

  ShowRunner runner(miniintro::RunMiniIntro, TicksFromTimeOfDay(kReproducibleStartTime));
  XrayTaker taker("noise", static_cast<int>(video.frames.size()));
  PlayOn(runner, taker);
  ASSERT_TRUE(taker.first);
  for (const std::size_t index : {std::size_t{0}, std::size_t{1}, video.frames.size() - 1}) {
    const std::int64_t frame = *taker.first + static_cast<std::int64_t>(index);
    ASSERT_TRUE(taker.xrays.contains(frame)) << frame;
    Picture view;
    view.Resize(640, 480);
    DrawXray(taker.xrays.at(frame), taker.pictures.at(frame), view);
    EXPECT_TRUE(video.frames[index] == view) << "recorded frame " << index;
  }
}

}  // namespace
}  // namespace platform
