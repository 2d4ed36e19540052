/*
 * Checks that the sink made by Pipelined() passes on to the sink it wraps the frames it was given,
 * while the caller goes on drawing into one picture. Each test wraps a SlowSink, sends it numbered
 * frames whose colour tells which frame they were, ends with Close or Discard, and then reads what
 * the SlowSink put into a Log. The Log is declared before the sink, so it outlives it. The tests
 * cover single and concurrent writes, pictures taken or repeated, a write that fails, and a
 * discard.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/recorder/pipelined_sink.h"

namespace platform {
namespace {

// Writes down each frame it is given, slowly, and fails on request.
class SlowSink : public FrameSink {
 public:
  struct Log {
    std::mutex mutex;
    std::vector<std::pair<std::int64_t, std::uint32_t>> frames;  // index, first pixel
    std::vector<std::int64_t> again;                             // the frames given as the one before again
    bool uniform = true;  // every picture one colour, as it was handed over
    bool closed = false;
    bool discarded = false;
  };

  SlowSink(Log& log, int concurrent, std::int64_t fail_at)
      : log_(log), concurrent_(concurrent), fail_at_(fail_at) {}

  // The sleep stands outside the lock, so that concurrent writes can overlap and the caller has
  // time to draw over its picture before the pixels are read. A failing frame returns before it is
  // logged.
  bool Write(const Picture& frame, std::int64_t index, std::string* error) override {
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    if (index == fail_at_) {
      *error = "disk full";
      return false;
    }
    std::lock_guard lock(log_.mutex);
    log_.frames.emplace_back(index, frame.pixels[0]);
    log_.uniform = log_.uniform && std::all_of(frame.pixels.begin(), frame.pixels.end(),
                                               [&](std::uint32_t pixel) { return pixel == frame.pixels[0]; });
    return true;
  }
  bool WriteAgain(const Picture& frame, std::int64_t index, std::string* error) override {
    {
      // Write takes the same mutex, which is not recursive, so this lock must be released before
      // Write is called. A repeated index lands in both lists.
      std::lock_guard lock(log_.mutex);
      log_.again.push_back(index);
    }
    return Write(frame, index, error);
  }
  int ConcurrentWrites() const override { return concurrent_; }
  bool Close(std::string*) override {
    log_.closed = true;
    return true;
  }
  void Discard() override { log_.discarded = true; }

 private:
  Log& log_;
  int concurrent_;
  // -1 fails no frame, since the tests number frames from 0.
  std::int64_t fail_at_;
};

constexpr int kFrames = 40;

// The caller draws every frame into the same picture, as the recorder does.
bool WriteFrames(FrameSink& sink, std::string* error) {
  Picture picture;
  picture.Resize(4, 2);
  for (int i = 0; i < kFrames; ++i) {
    // The colour tells the frame: frame 39 is 0x127 in every pixel.
    std::fill(picture.pixels.begin(), picture.pixels.end(), 0x100u + i);
    if (!sink.Write(picture, i, error)) return false;
  }
  return true;
}

TEST(PipelinedSinkTest, EveryFrameArrivesAsItWasGivenAndTheFileIsClosedAfterThem) {
  for (int concurrent : {1, 4}) {
    SlowSink::Log log;
    auto sink = Pipelined(std::make_unique<SlowSink>(log, concurrent, -1));
    std::string error;
    ASSERT_TRUE(WriteFrames(*sink, &error)) << error;
    ASSERT_TRUE(sink->Close(&error)) << error;
    EXPECT_TRUE(log.closed);
    // Several writers may finish in any order, so only a single writer's log is checked in the
    // order it arrived.
    if (concurrent > 1) std::sort(log.frames.begin(), log.frames.end());
    ASSERT_EQ(log.frames.size(), std::size_t{kFrames}) << concurrent;
    for (int i = 0; i < kFrames; ++i) {
      EXPECT_EQ(log.frames[i], std::make_pair(std::int64_t{i}, 0x100u + i))
          << "in order, each its own picture";
    }
  }
}

// How each frame is handed over, frame after frame: 'w' Write, 't' Take,
// 'r' Repeat (the frame before again). A frame handed over whole is one
// colour of its own.
struct HandOverCase {
  const char* name;
  const char* steps;
};

void PrintTo(const HandOverCase& handover, std::ostream* out) { *out << handover.steps; }

class HandOverTest : public ::testing::TestWithParam<std::tuple<HandOverCase, int>> {};

TEST_P(HandOverTest, EachFrameArrivesAsItWasHandedOverAndARepeatIsThePictureBefore) {
  const auto& [handover, concurrent] = GetParam();
  SlowSink::Log log;
  auto sink = Pipelined(std::make_unique<SlowSink>(log, concurrent, -1));
  std::string error;
  Picture picture;
  picture.Resize(4, 2);
  std::vector<std::pair<std::int64_t, std::uint32_t>> expected;
  std::vector<std::int64_t> expected_again;
  // Only 'w' and 't' change the colour, so a repeat expects the one before: "trr" gives 0x100 for
  // frames 0, 1 and 2, with 1 and 2 in expected_again. Steps must not begin with 'r', which would
  // have no picture to repeat.
  std::uint32_t colour = 0;
  const std::string steps = handover.steps;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(steps.size()); ++i) {
    bool handed = false;
    if (steps[i] == 'r') {
      handed = sink->Repeat(i, &error);
      expected_again.push_back(i);
    } else {
      // The caller draws over whatever the picture holds, as the recorder does.
      colour = 0x100u + static_cast<std::uint32_t>(i);
      std::fill(picture.pixels.begin(), picture.pixels.end(), colour);
      handed = steps[i] == 't' ? sink->Take(picture, i, &error) : sink->Write(picture, i, &error);
      ASSERT_EQ(picture.pixels.size(), 8u) << "the caller is left a picture of the same size";
      ASSERT_EQ(picture.width, 4);
    }
    ASSERT_TRUE(handed) << error;
    expected.emplace_back(i, colour);
  }
  ASSERT_TRUE(sink->Close(&error)) << error;
  // Sorted even for one writer: this test checks which picture each index got, not the order of
  // writing.
  std::sort(log.frames.begin(), log.frames.end());
  std::sort(log.again.begin(), log.again.end());
  EXPECT_EQ(log.frames, expected);
  EXPECT_EQ(log.again, expected_again);
  EXPECT_TRUE(log.uniform) << "no picture was drawn over while a frame still needed it";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandOverTest,
    ::testing::Combine(::testing::Values(HandOverCase{"Taken", "tttttttttttt"},
                                         HandOverCase{"TakenAndWritten", "twtwwttwtwtt"},
                                         // More repeats than the queue holds, then new pictures
                                         // while the repeats still wait.
                                         HandOverCase{"LongHold", "trrrrrrrrtttttrrtwrrrrt"},
                                         HandOverCase{"EveryOther", "trtrtrtrwrwrtrr"}),
                       ::testing::Values(1, 4)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
    });

TEST(PipelinedSinkTest, AFailedWriteIsReportedAndNothingAfterItIsWritten) {
  SlowSink::Log log;
  auto sink = Pipelined(std::make_unique<SlowSink>(log, 1, 5));
  std::string error;
  // The failure may reach the caller at a later Write or only at Close, so the test asks just that
  // one of them returns false.
  const bool all_taken = WriteFrames(*sink, &error);
  const bool closed = sink->Close(&error);
  EXPECT_FALSE(all_taken && closed);
  EXPECT_EQ(error, "disk full");
  EXPECT_FALSE(log.closed) << "a recording that failed is not completed";
  // Frames 0 to 4: frame 5 failed before it was logged.
  EXPECT_EQ(log.frames.size(), 5u);
}

TEST(PipelinedSinkTest, DiscardWaitsForTheWritesAndLeavesItToTheSink) {
  SlowSink::Log log;
  auto sink = Pipelined(std::make_unique<SlowSink>(log, 2, -1));
  std::string error;
  ASSERT_TRUE(WriteFrames(*sink, &error));
  // All 40 frames must be in the log when Discard returns, though the writes are slow and nothing
  // has called Close.
  sink->Discard();
  EXPECT_TRUE(log.discarded);
  EXPECT_EQ(log.frames.size(), std::size_t{kFrames});
}

}  // namespace
}  // namespace platform
