// Chapters and titles: a recording names the show's chapters over its frames,
// each from the frame the player's chapter keys reach, and says what it holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "miniintro/miniintro.h"
#include "platform/command_line/option_docs.h"
#include "platform/command_line/program.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/vga_timing.h"
#include "platform/player/play_time.h"
#include "platform/recorder/recorder.h"
#include "platform/recorder/recording_labels.h"
#include "platform/runner/checkpoint_maker.h"
#include "platform/runner/show_map.h"
#include "platform/runner/show_runner.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Spans are half-open. The case from 15 for 10 frames covers show frames 15 to 24: b began at 10,
// so it is cut to start at 0, c at 20 becomes 5, and the span's length, 10, closes the last
// chapter. A chapter that begins at the span's end gets no entry, as with c in the case of frames
// 5 to 19.
TEST(ChaptersOfSpanTest, ShiftsAndCutsTheShowsChaptersToTheSpan) {
  const std::vector<Chapter> show = {{"a", 0, 0}, {"b", 10, 0}, {"c", 20, 0}, {"d", 30, 0}};
  const struct {
    const char* what;
    // `first` is a frame of the show and `frames` a count, while the expected starts and ends are
    // counted from the span's first frame.
    std::int64_t first, frames;
    std::vector<RecordedChapter> expected;
  } kCases[] = {
      {"the whole show and a hold", 0, 35, {{"a", 0, 10}, {"b", 10, 20}, {"c", 20, 30}, {"d", 30, 35}}},
      {"from inside a chapter", 15, 10, {{"b", 0, 5}, {"c", 5, 10}}},
      {"from a chapter's first frame", 10, 5, {{"b", 0, 5}}},
      {"ending where a chapter begins", 5, 15, {{"a", 0, 5}, {"b", 5, 15}}},
      {"within one chapter", 21, 3, {{"c", 0, 3}}},
  };
  for (const auto& c : kCases) EXPECT_EQ(ChaptersOfSpan(show, c.first, c.frames), c.expected) << c.what;
  // Two chapters begun with one frame: that frame shows the later.
  EXPECT_EQ(ChaptersOfSpan({{"a", 0, 0}, {"b", 0, 0}, {"c", 4, 0}}, 0, 6),
            (std::vector<RecordedChapter>{{"b", 0, 4}, {"c", 4, 6}}));
}

// What the tests compare, read back from a finished file. It stays empty when the file cannot be
// opened, so the checks on chapter count and title then fail.
struct Container {
  std::string title, comment;
  struct Mark {
    std::string name;
    double start, end;  // seconds
  };
  std::vector<Mark> chapters;
  double duration = 0;
};

Container ReadContainer(const std::string& path) {
  Container c;
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) return c;
  avformat_find_stream_info(input, nullptr);
  // A missing tag reads as an empty string. The value is copied because the dictionary's own text
  // is freed when the input is closed.
  const auto tag = [](AVDictionary* tags, const char* key) {
    const AVDictionaryEntry* entry = av_dict_get(tags, key, nullptr, 0);
    return entry != nullptr ? std::string(entry->value) : std::string();
  };
  c.title = tag(input->metadata, "title");
  c.comment = tag(input->metadata, "comment");
  for (unsigned i = 0; i < input->nb_chapters; ++i) {
    const AVChapter* chapter = input->chapters[i];
    // Chapter times are whole numbers in the chapter's own time base: with a base of 1/1000, a
    // start of 1500 becomes 1.5 seconds.
    c.chapters.push_back({tag(chapter->metadata, "title"), chapter->start * av_q2d(chapter->time_base),
                          chapter->end * av_q2d(chapter->time_base)});
  }
  c.duration = input->duration / double(AV_TIME_BASE);
  avformat_close_input(&input);
  return c;
}

class RecordedChaptersTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    dir_ = scratch_.path() + "/";
    ShowRunner runner(miniintro::RunMiniIntro, TicksFromTimeOfDay(kReproducibleStartTime));
    // The expected chapter frames come from mapping the show directly, not from a recording, so
    // the files are checked against a separate source.
    map_ = MapShow(runner, nullptr);
  }

  // Runs the program with the shared options first and the test's own after them, then reads the
  // file back. The exit code is checked with EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  Container Record(const std::string& name, std::vector<std::string> more) {
    std::vector<std::string> args = {"miniintro", "--headless", "--record", dir_ + name, "--size", "64x48"};
    args.insert(args.end(), more.begin(), more.end());
    EXPECT_EQ(testing_support::RunProgramWith(args, miniintro::kProgram), 0);
    return ReadContainer(dir_ + name);
  }

  // FrameStart counts in nanoseconds, hence the division by 1e9.
  double Seconds(std::int64_t frame) const { return vga_timing::FrameStart(frame) / 1e9; }

  testing_support::ScratchFolder scratch_{"chapters"};
  std::string dir_;
  ShowMap map_;
};

// Each chapter starts at its first frame's time, to the container's
// millisecond, and ends where the next starts; the last with the file.
void ExpectChapters(const Container& got, const std::vector<Container::Mark>& expected, const char* what) {
  // Stops here on a different count, since the loop indexes both lists by the same number.
  ASSERT_EQ(got.chapters.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(got.chapters[i].name, expected[i].name) << what << ", chapter " << i;
    // Rounding to the nearest millisecond moves a time by at most half of one: 1.2344 s stored as
    // 1.234 is off by 0.0004. The extra 1e-9 absorbs floating-point error.
    EXPECT_NEAR(got.chapters[i].start, expected[i].start, 0.0005 + 1e-9) << what << ", " << expected[i].name;
    EXPECT_NEAR(got.chapters[i].end, expected[i].end, 0.0005 + 1e-9) << what << ", " << expected[i].name;
  }
}

TEST_P(RecordedChaptersTest, TheWholeShowHoldsEveryChapterAndTheHoldIsInTheLast) {
  const std::string name = std::string("whole.") + GetParam();
  const Container whole = Record(name, {"--hold", "0.5"});
  // The same half second as the --hold option, in nanoseconds. The held frames lengthen the
  // recording without adding a chapter.
  const std::int64_t frames = map_.frames + FramesHeld(500'000'000);
  std::vector<Container::Mark> expected;
  for (std::size_t i = 0; i < map_.chapters.size(); ++i) {
    // The last chapter has no successor, so it runs to the end of the held frames.
    const std::int64_t end = i + 1 < map_.chapters.size() ? map_.chapters[i + 1].frame : frames;
    expected.push_back({map_.chapters[i].name, Seconds(map_.chapters[i].frame), Seconds(end)});
  }
  ExpectChapters(whole, expected, name.c_str());
  EXPECT_EQ(whole.title, "miniintro");
  EXPECT_EQ(whole.comment, VersionText("miniintro"));
}

TEST_P(RecordedChaptersTest, AClipHoldsItsSpansChaptersFromZero) {
  const std::int64_t noise = map_.Find("noise")->frame, pattern = map_.Find("pattern")->frame;
  // The frame for 2.5 seconds, matching --from below. It falls inside "cards", so that chapter is
  // cut and starts at 0.
  const std::int64_t from = FrameAt(2'500'000'000);
  const std::string name = std::string("clip.") + GetParam();
  // Ending at a named chapter takes in the whole of it, so the clip stops where "pattern" begins.
  const Container clip = Record(name, {"--from", "0:02.5", "--to", "noise"});
  ExpectChapters(
      clip, {{"cards", 0, Seconds(noise - from)}, {"noise", Seconds(noise - from), Seconds(pattern - from)}},
      name.c_str());
  // The title gives the clock times of the clip's bounds in the show, even though its chapters
  // count from zero.
  EXPECT_EQ(clip.title, "miniintro " + ClockText(FrameTime(from)) + " to " + ClockText(FrameTime(pattern)));
}

// A pipe cannot be gone back into: the chapters are in the header, those of
// the span the recording is to hold.
TEST_P(RecordedChaptersTest, APipeHoldsTheChaptersToo) {
  const std::string pipe = dir_ + "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string kept = dir_ + std::string("kept.") + GetParam();
  // The reader needs its own thread: opening a pipe for writing normally waits for a reader, and a
  // full pipe blocks the writer until it is drained. The loop ends when read returns 0, once the
  // writing end is closed.
  std::thread reader([&] {
    const int fd = open(pipe.c_str(), O_RDONLY | O_CLOEXEC);
    std::ofstream out(kept, std::ios::binary);
    char bytes[1 << 16];
    for (ssize_t n; fd >= 0 && (n = read(fd, bytes, sizeof bytes)) > 0;) out.write(bytes, n);
    if (fd >= 0) close(fd);
  });
  // The pipe's name has no extension to tell the container by, so --format names it.
  std::vector<std::string> args = {"miniintro", "--headless", "--record", pipe,     "--format",
                                   GetParam(),  "--size",     "64x48",    "--hold", "0"};
  EXPECT_EQ(testing_support::RunProgramWith(args, miniintro::kProgram), 0);
  // Joining first matters: the copy is flushed and closed only when the thread's stream is
  // destroyed.
  reader.join();
  const Container piped = ReadContainer(kept);
  ASSERT_EQ(piped.chapters.size(), map_.chapters.size()) << GetParam();
  for (std::size_t i = 0; i < map_.chapters.size(); ++i) {
    EXPECT_EQ(piped.chapters[i].name, map_.chapters[i].name);
    EXPECT_NEAR(piped.chapters[i].start, Seconds(map_.chapters[i].frame), 0.0005 + 1e-9);
  }
}

// Each value serves as a file extension and as the --format argument, and also ends the test's
// name, so it must hold only characters allowed there.
INSTANTIATE_TEST_SUITE_P(Containers, RecordedChaptersTest, ::testing::Values("mkv", "mp4", "webm"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace platform
