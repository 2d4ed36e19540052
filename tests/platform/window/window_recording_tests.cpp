// Ctrl+R's recordings: named after the first free number, whole or not at
// all, ended by a frame that does not follow the last.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/window/window_recording.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class WindowRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "window_recording_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    prefix_ = dir_ + "/show";
  }
  void TearDown() override { fs::remove_all(dir_); }

  static Picture Filled(std::uint32_t colour) {
    Picture picture;
    picture.Resize(320, 200);
    std::fill(picture.pixels.begin(), picture.pixels.end(), colour);
    return picture;
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
  std::string prefix_;
};

TEST_F(WindowRecordingTest, TakesTheFirstFreeNumberAndLeavesWhatWasThere) {
  { std::ofstream(prefix_ + "-0001.mkv") << "someone's"; }
  std::string error;
  auto recording = WindowRecording::Start(prefix_, {}, &error);
  ASSERT_NE(recording, nullptr) << error;
  EXPECT_EQ(recording->name(), prefix_ + "-0002.mkv");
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

TEST_F(WindowRecordingTest, AFrameThatDoesNotFollowIsRefused) {
  std::string error;
  auto recording = WindowRecording::Start(prefix_, {}, &error);
  ASSERT_NE(recording, nullptr) << error;
  EXPECT_TRUE(recording->Add(Filled(0), 10));
  EXPECT_TRUE(recording->Add(Filled(0), 11));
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
  EXPECT_FALSE(empty->Stop(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(Files().empty());
  {
    auto unfinished = WindowRecording::Start(prefix_, {}, &error);
    ASSERT_NE(unfinished, nullptr) << error;
    EXPECT_TRUE(unfinished->Add(Filled(0), 0));
  }
  EXPECT_TRUE(Files().empty());
}

}  // namespace
}  // namespace platform
