// Ctrl+R's recordings: named after the first free number, whole or not at
// all, ended by a frame that does not follow the last.
#include <gtest/gtest.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <fstream>

#include "platform/pc/vga_timing.h"
#include "platform/window/window_recording.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Each test drives a WindowRecording by hand: Start opens a numbered file under a prefix, Add
// offers it one picture with its frame number, and Stop completes it. The tests then look at what
// the folder holds and, for chapters, read the file back through libavformat. Google Test builds a
// new fixture for each test, so each has an empty folder of its own and the numbering starts
// afresh.
class WindowRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.path();
    prefix_ = dir_ + "/show";
  }

  static Picture Filled(std::uint32_t colour) {
    Picture picture;
    picture.Resize(320, 200);
    std::fill(picture.pixels.begin(), picture.pixels.end(), colour);
    return picture;
  }

  // The names alone, sorted because a directory iterator gives no order of its own, so that they
  // can be compared with a written-out list.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testing_support::ScratchFolder scratch_{"window_recording"};
  std::string dir_;
  std::string prefix_;
};

TEST_F(WindowRecordingTest, TakesTheFirstFreeNumberAndLeavesWhatWasThere) {
  { std::ofstream(prefix_ + "-0001.mkv") << "someone's"; }
  std::string error;
  auto recording = WindowRecording::Start(prefix_, {}, &error);
  ASSERT_NE(recording, nullptr) << error;
  EXPECT_EQ(recording->name(), prefix_ + "-0002.mkv");
  // The frames are the show's numbers, not the clip's: 40 and 41 are black, 42 to 44 a second
  // colour, and the recording must take 40 as its first.
  for (std::int64_t frame = 40; frame < 45; ++frame)
    EXPECT_TRUE(recording->Add(Filled(frame < 42 ? 0 : 0xff0000), frame));
  ASSERT_TRUE(recording->Stop(&error)) << error;
  EXPECT_EQ(recording->first_frame(), 40);
  EXPECT_EQ(recording->frames(), 5);
  EXPECT_EQ(Files(), (std::vector<std::string>{"show-0001.mkv", "show-0002.mkv"}));
  std::ifstream kept(prefix_ + "-0001.mkv");
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "someone's");
}

// The chapters the recorded span holds, from the clip's own 0.
TEST_F(WindowRecordingTest, CarriesTheChaptersOfItsSpan) {
  // With frames 40 to 44 recorded, "cards" began earlier and is cut to start at 0, "noise" starts
  // at 42 - 40 = 2 and runs to the clip's end at 5, and "pattern" at 100 falls outside.
  const std::vector<Chapter> chapters = {{"cards", 0, 0}, {"noise", 42, 0}, {"pattern", 100, 0}};
  std::string error;
  auto recording = WindowRecording::Start(prefix_, chapters, &error);
  ASSERT_NE(recording, nullptr) << error;
  for (std::int64_t frame = 40; frame < 45; ++frame) EXPECT_TRUE(recording->Add(Filled(0), frame));
  ASSERT_TRUE(recording->Stop(&error)) << error;

  AVFormatContext* input = nullptr;
  ASSERT_EQ(avformat_open_input(&input, recording->name().c_str(), nullptr, nullptr), 0);
  std::vector<std::string> names;
  std::vector<double> edges;
  for (unsigned i = 0; i < input->nb_chapters; ++i) {
    const AVChapter* chapter = input->chapters[i];
    // Copied into strings, since closing the input frees its chapters and their metadata.
    names.push_back(av_dict_get(chapter->metadata, "title", nullptr, 0)->value);
    edges.push_back(chapter->start * av_q2d(chapter->time_base));
    edges.push_back(chapter->end * av_q2d(chapter->time_base));
  }
  avformat_close_input(&input);
  EXPECT_EQ(names, (std::vector<std::string>{"cards", "noise"}));
  // Start and end of each chapter in turn, nanoseconds made seconds; "cards" ends where "noise"
  // starts.
  const std::vector<double> expected = {0, vga_timing::FrameStart(2) / 1e9, vga_timing::FrameStart(2) / 1e9,
                                        vga_timing::FrameStart(5) / 1e9};
  ASSERT_EQ(edges.size(), expected.size());
  for (std::size_t i = 0; i < edges.size(); ++i) EXPECT_NEAR(edges[i], expected[i], 1e-6) << i;
}

TEST_F(WindowRecordingTest, AFrameThatDoesNotFollowIsRefused) {
  std::string error;
  auto recording = WindowRecording::Start(prefix_, {}, &error);
  ASSERT_NE(recording, nullptr) << error;
  EXPECT_TRUE(recording->Add(Filled(0), 10));
  EXPECT_TRUE(recording->Add(Filled(0), 11));
  // After 10 and 11 only 12 would follow. A refused frame is not counted and does not spoil the
  // recording, which still stops well with its two frames.
  EXPECT_FALSE(recording->Add(Filled(0), 20));  // a seek forward
  EXPECT_FALSE(recording->Add(Filled(0), 5));   // and back
  EXPECT_FALSE(recording->Add(Filled(0), 11));  // the same frame again
  EXPECT_EQ(recording->frames(), 2);
  EXPECT_TRUE(recording->Stop(&error)) << error;
}

TEST_F(WindowRecordingTest, NothingIsLeftOfARecordingWithoutFramesOrNeverStopped) {
  std::string error;
  auto empty = WindowRecording::Start(prefix_, {}, &error);
  ASSERT_NE(empty, nullptr) << error;
  // Stopping with no frame added is a failure with a message, and the file is gone already, while
  // the object still lives.
  EXPECT_FALSE(empty->Stop(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(Files().empty());
  {
    auto unfinished = WindowRecording::Start(prefix_, {}, &error);
    ASSERT_NE(unfinished, nullptr) << error;
    EXPECT_TRUE(unfinished->Add(Filled(0), 0));
  }
  // The block's end destroyed the recording without a Stop, though it had taken a frame; its file
  // must go with it.
  EXPECT_TRUE(Files().empty());
}

}  // namespace
}  // namespace platform
