// Shows played in one process, one after another, side by side and from
// snapshots, against the traces of fresh processes and of straight runs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "intro/sequence/sequence.h"
#include "miniintro/miniintro.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/trace.h"
#include "platform/pc/trace_crc32.h"
#include "platform/runner/checkpoint_maker.h"
#include "platform/runner/headless_host.h"
#include "platform/runner/play_show.h"
#include "platform/runner/show_map.h"
#include "platform/runner/show_runner.h"
#include "tests/platform/show_folder_test.h"
#include "tests/support/read_file.h"

namespace platform {
namespace {

using testing_support::ReadFile;

namespace fs = std::filesystem;

class ReplayTest : public ShowFolderTest {
 protected:
  // The trace of `program` run headless in a process of its own.
  std::string FreshProcessTrace(const std::string& program, const std::string& name) {
    const std::string path = name + "-process.trace";
    const std::string command = program + " --headless --trace " + path + " > /dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status)) << command;
    return ReadFile(path);
  }

  // The trace of `show` played in this process, from power-on, as the
  // headless runner plays it.
  std::string InProcessTrace(Show show, const std::string& name, int run) {
    const std::string path = name + "-" + std::to_string(run) + ".trace";
    ShowRunner runner(show, TicksFromTimeOfDay(kReproducibleStartTime));
    std::FILE* stream = std::fopen(path.c_str(), "w");
    EXPECT_NE(stream, nullptr) << path;
    runner.StartTrace(stream, name, platform::TraceCrc32);
    HeadlessHost host;
    PlayOn(runner, host);
    std::fclose(stream);
    return ReadFile(path);
  }
};

TEST_F(ReplayTest, EachShowPlayedAgainInOneProcessTracesAsAFreshProcess) {
  const std::string miniintro = FreshProcessTrace(MINIINTRO_PROGRAM, "miniintro");
  const std::string intro = FreshProcessTrace(INTRO_PROGRAM, "intro");
  ASSERT_GT(miniintro.size(), 200u);
  ASSERT_GT(intro.size(), 1000u);

  EXPECT_EQ(InProcessTrace(miniintro::RunMiniIntro, "miniintro", 1), miniintro);
  EXPECT_EQ(InProcessTrace(miniintro::RunMiniIntro, "miniintro", 2), miniintro);
  EXPECT_EQ(InProcessTrace(intro::RunIntro, "intro", 3), intro);
  EXPECT_EQ(InProcessTrace(intro::RunIntro, "intro", 4), intro);
}

// Two machines in one process, a frame of one, then a frame of the other.
TEST_F(ReplayTest, TwoMachinesInterleavedFrameByFrameTraceAsFreshProcesses) {
  const std::string miniintro = FreshProcessTrace(MINIINTRO_PROGRAM, "miniintro");
  const std::string intro = FreshProcessTrace(INTRO_PROGRAM, "intro");
  struct Side {
    const char* name;
    Show show;
    std::string path;
    std::FILE* stream = nullptr;
    std::unique_ptr<ShowRunner> runner;
  } sides[] = {{"miniintro", miniintro::RunMiniIntro, "side-miniintro.trace", nullptr, nullptr},
               {"intro", intro::RunIntro, "side-intro.trace", nullptr, nullptr}};
  for (Side& side : sides) {
    side.runner = std::make_unique<ShowRunner>(side.show, TicksFromTimeOfDay(kReproducibleStartTime));
    side.stream = std::fopen(side.path.c_str(), "w");
    ASSERT_NE(side.stream, nullptr);
    side.runner->StartTrace(side.stream, side.name, platform::TraceCrc32);
  }
  HeadlessHost host;
  for (bool playing = true; playing;) {
    playing = false;
    for (Side& side : sides) {
      if (!side.runner->exit_code() && side.runner->RunFrame(host)) playing = true;
    }
  }
  for (Side& side : sides) {
    side.runner->TraceExit();
    side.runner->CloseTrace();
    std::fclose(side.stream);
  }
  EXPECT_EQ(ReadFile(sides[0].path), miniintro);
  EXPECT_EQ(ReadFile(sides[1].path), intro);
}

// What a run leaves in its trace, and how it ended.
struct Observed {
  std::string trace;
  int exit_code = 0;
};

// A sum of every pixel of `picture`, each weighted by its place, and of
// `frame`: a change of any one pixel changes it. Eight lanes, each the sum of
// every eighth pixel, side by side: the sums of every picture of every run
// are most of what these tests spend.
std::uint32_t PictureSum(const Picture& picture, std::int64_t frame) {
  constexpr std::size_t kLanes = 8;
  std::uint32_t lanes[kLanes] = {};
  const std::uint32_t* pixel = picture.pixels.data();
  const std::uint32_t* const end = pixel + picture.pixels.size();
  for (; end - pixel >= static_cast<std::ptrdiff_t>(kLanes); pixel += kLanes) {
    for (std::size_t k = 0; k < kLanes; ++k) lanes[k] = lanes[k] * 31 + pixel[k];
  }
  std::uint32_t sum = static_cast<std::uint32_t>(frame);
  for (const std::uint32_t lane : lanes) sum = sum * 31 + lane;
  for (; pixel != end; ++pixel) sum = sum * 31 + *pixel;
  return sum;
}

class PictureSums : public Host {
 public:
  explicit PictureSums(std::vector<std::uint32_t>* sums, std::int64_t press_esc_at = -1)
      : sums_(sums), press_esc_at_(press_esc_at) {}
  bool WantsPictures() const override { return true; }
  void OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds) override {
    sums_->push_back(PictureSum(screen.picture, frame));
    last_frame_ = frame;
  }
  void OnFrameEnd(Nanoseconds, FrameInput& input) override {
    if (last_frame_ == press_esc_at_) input.Press(kScanEsc);
  }

 private:
  std::vector<std::uint32_t>* sums_;
  std::int64_t press_esc_at_;
  std::int64_t last_frame_ = -1;
};

// A runner traced into a scratch file from power-on, whose trace can be taken
// back to where a snapshot was saved.
class TracedRun {
 public:
  TracedRun(Show show, std::uint64_t esc_from_read)
      : runner_(show, TicksFromTimeOfDay(kReproducibleStartTime)), stream_(std::tmpfile()) {
    runner_.PressEscFromRead(esc_from_read);
    runner_.StartTrace(stream_, "snapshot", platform::TraceCrc32);
  }
  ~TracedRun() { std::fclose(stream_); }

  ShowRunner& runner() { return runner_; }
  long TracePosition() {
    std::fflush(stream_);
    return std::ftell(stream_);
  }
  void TraceFrom(long position) {
    std::fflush(stream_);
    std::fseek(stream_, position, SEEK_SET);
    EXPECT_EQ(ftruncate(fileno(stream_), position), 0);
  }
  // Plays on to the end on `host`, then gives the whole trace.
  Observed PlayToEnd(Host& host) {
    while (runner_.RunFrame(host)) {
    }
    return Finish();
  }
  // The program has ended: its exit line, and the whole trace.
  Observed Finish() {
    runner_.TraceExit();
    return {Trace(), *runner_.exit_code()};
  }
  std::string Trace() {
    std::fflush(stream_);
    std::rewind(stream_);
    std::string trace;
    for (int c; (c = std::fgetc(stream_)) != EOF;) trace.push_back(static_cast<char>(c));
    return trace;
  }

 private:
  ShowRunner runner_;
  std::FILE* stream_;
};

// A run nobody touched, from power-on to its end: its trace and the sum of
// every picture, by frame.
struct StraightRun {
  Observed observed;
  std::vector<std::uint32_t> pictures;
};

StraightRun PlayStraight(Show show, std::uint64_t esc_from_read) {
  StraightRun straight;
  TracedRun run(show, esc_from_read);
  PictureSums host(&straight.pictures);
  straight.observed = run.PlayToEnd(host);
  return straight;
}

struct SnapshotCase {
  const char* name;
  Show show;
  bool with_picture;
  std::uint64_t esc_from_read;  // 0: none
  std::int64_t live_esc_at;     // the frame after which the viewer presses Esc; -1: never
};

class SnapshotTest : public ReplayTest, public ::testing::WithParamInterface<SnapshotCase> {};

// Restoring the snapshot of frame N and playing on gives the trace and the
// pictures of the run that reached N from power-on, whatever that run did
// after N, keys pressed live included.
TEST_P(SnapshotTest, PlayingOnFromASnapshotRepeatsTheRunFromThere) {
  const SnapshotCase& c = GetParam();
  if (!c.with_picture) std::filesystem::remove("kuva1.pcx");
  const auto [expected, straight_pictures] = PlayStraight(c.show, c.esc_from_read);
  const auto frames = static_cast<std::int64_t>(straight_pictures.size());
  ASSERT_GT(frames, 10);

  for (const std::int64_t at : {std::int64_t{0}, std::int64_t{1}, frames / 7, frames / 3, frames / 2,
                                frames - frames / 5, frames - 2, frames - 1}) {
    SCOPED_TRACE("snapshot before frame " + std::to_string(at));
    TracedRun run(c.show, c.esc_from_read);
    std::vector<std::uint32_t> pictures;
    HeadlessHost nobody;
    while (run.runner().next_frame() < at && run.runner().RunFrame(nobody)) {
    }
    const Snapshot snapshot = run.runner().Save();
    const long position = run.TracePosition();
    // Played on differently first: Esc pressed live, or the picture-less host.
    PictureSums pressing(&pictures, c.live_esc_at);
    run.PlayToEnd(pressing);
    pictures.clear();
    run.runner().Restore(snapshot);
    run.TraceFrom(position);
    PictureSums sums(&pictures);
    const Observed replayed = run.PlayToEnd(sums);
    EXPECT_EQ(replayed.trace, expected.trace);
    EXPECT_EQ(replayed.exit_code, expected.exit_code);
    const std::vector<std::uint32_t> tail(
        straight_pictures.end() - static_cast<std::ptrdiff_t>(pictures.size()), straight_pictures.end());
    EXPECT_EQ(pictures.size(),
              straight_pictures.size() - std::min<std::size_t>(at, straight_pictures.size()));
    EXPECT_EQ(pictures, tail);
  }
}

// The chapters a run tells its host, each with its frame and time.
class ChapterList : public Host {
 public:
  struct Said {
    std::string name;
    std::int64_t frame;
    Nanoseconds at;
    bool operator==(const Said&) const = default;
  };
  void OnChapter(std::string_view name, std::int64_t frame, Nanoseconds at) override {
    said.push_back({std::string(name), frame, at});
  }
  std::vector<Said> said;
};

// Played unseen to frame N in one stretch, with no switch to the runner
// between, the machine stands where frame-by-frame play leaves it: the same
// trace on the way (every port, store and wait), the same chapters, the same
// pictures from there on; past the end, the same exit and frame count.
TEST_P(SnapshotTest, PlayingUnseenInOneStretchEndsWhereFrameByFrameDoes) {
  const SnapshotCase& c = GetParam();
  if (!c.with_picture) std::filesystem::remove("kuva1.pcx");
  const auto [expected, straight_pictures] = PlayStraight(c.show, c.esc_from_read);
  const auto frames = static_cast<std::int64_t>(straight_pictures.size());
  ChapterList frame_by_frame;
  {
    TracedRun run(c.show, c.esc_from_read);
    run.PlayToEnd(frame_by_frame);
  }

  for (const std::int64_t to :
       {std::int64_t{1}, std::int64_t{2}, frames / 3, frames - 1, frames, frames + 40}) {
    SCOPED_TRACE("unseen to frame " + std::to_string(to));
    TracedRun run(c.show, c.esc_from_read);
    ChapterList stretch;
    const bool on = run.runner().PlayUnseenTo(to, stretch);
    EXPECT_EQ(on, to <= frames);
    EXPECT_EQ(run.runner().next_frame(), std::min(to, frames));
    std::vector<std::uint32_t> pictures;
    PictureSums sums(&pictures);
    const Observed observed = run.PlayToEnd(sums);
    EXPECT_EQ(observed.trace, expected.trace);
    EXPECT_EQ(observed.exit_code, expected.exit_code);
    EXPECT_EQ(pictures, std::vector<std::uint32_t>(straight_pictures.begin() + std::min(to, frames),
                                                   straight_pictures.end()));
    // The chapters begun before `to`, as frame by frame.
    const auto first_after = std::find_if(frame_by_frame.said.begin(), frame_by_frame.said.end(),
                                          [&](const ChapterList::Said& said) { return said.frame >= to; });
    EXPECT_EQ(stretch.said, std::vector<ChapterList::Said>(frame_by_frame.said.begin(), first_after));
  }
}

// Checkpoints made between the frames of the run that plays, as the page
// makes them, leave that run as it was and are those of a run made first.
TEST_F(ReplayTest, CheckpointsMadeBetweenFramesLeaveThePlayingRunAlone) {
  const auto [expected, straight_pictures] = PlayStraight(intro::RunIntro, 0);

  TracedRun run(intro::RunIntro, 0);
  Checkpoints checkpoints;
  CheckpointMaker maker(&checkpoints);
  std::vector<std::uint32_t> pictures;
  PictureSums sums(&pictures);
  while (run.runner().RunFrame(sums)) maker.Work(run.runner(), std::chrono::microseconds(500));
  EXPECT_TRUE(maker.done());
  EXPECT_EQ(pictures, straight_pictures);
  EXPECT_EQ(run.Finish().trace, expected.trace);

  ShowRunner first(intro::RunIntro, TicksFromTimeOfDay(kReproducibleStartTime));
  Checkpoints made_first;
  MapShow(first, &made_first);
  EXPECT_EQ(checkpoints.count(), made_first.count());
  // A seek through them lands on the straight run's picture.
  const auto frame = static_cast<std::int64_t>(straight_pictures.size() * 2 / 3);
  run.runner().GoTo(frame, &checkpoints);
  pictures.clear();
  run.runner().RunFrame(sums);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0], straight_pictures[frame]);
}

// A show that starts later (the page's link to a moment) has the checkpoints
// up to there made first, a slice at a time, before its first frame; it then
// goes there and plays on as the straight run, the maker carrying on between
// its frames from where it stood to the end.
TEST_F(ReplayTest, CheckpointsMadeUpToALaterStartBeforeTheFirstFrame) {
  const auto [expected, straight_pictures] = PlayStraight(intro::RunIntro, 0);
  const auto start = static_cast<std::int64_t>(straight_pictures.size() / 2);

  ShowRunner runner(intro::RunIntro, TicksFromTimeOfDay(kReproducibleStartTime));
  Checkpoints checkpoints;
  CheckpointMaker maker(&checkpoints);
  while (maker.reached() < start) maker.Work(runner, std::chrono::microseconds(500));
  EXPECT_FALSE(maker.done());
  ASSERT_NE(checkpoints.Before(start), nullptr);
  EXPECT_GT(checkpoints.Before(start)->frame, start - kCheckpointSpacing);

  runner.GoTo(start, &checkpoints);
  std::vector<std::uint32_t> pictures;
  PictureSums sums(&pictures);
  while (runner.RunFrame(sums)) maker.Work(runner, std::chrono::microseconds(500));
  EXPECT_TRUE(maker.done());
  EXPECT_EQ(pictures, std::vector<std::uint32_t>(straight_pictures.begin() + start, straight_pictures.end()));
  ShowRunner first(intro::RunIntro, TicksFromTimeOfDay(kReproducibleStartTime));
  Checkpoints made_first;
  MapShow(first, &made_first);
  EXPECT_EQ(checkpoints.count(), made_first.count());
}

INSTANTIATE_TEST_SUITE_P(
    Shows, SnapshotTest,
    ::testing::Values(SnapshotCase{"miniintro", miniintro::RunMiniIntro, true, 0, 100},
                      SnapshotCase{"intro", intro::RunIntro, true, 0, 3000},
                      SnapshotCase{"intro_without_picture", intro::RunIntro, false, 0, -1},
                      SnapshotCase{"intro_scripted_esc", intro::RunIntro, true, 200000, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
