#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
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
    bool closed = false;
    bool discarded = false;
  };

  SlowSink(Log& log, int concurrent, std::int64_t fail_at)
      : log_(log), concurrent_(concurrent), fail_at_(fail_at) {}

  bool Write(const Picture& frame, std::int64_t index, std::string* error) override {
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    if (index == fail_at_) {
      *error = "disk full";
      return false;
    }
    std::lock_guard lock(log_.mutex);
    log_.frames.emplace_back(index, frame.pixels[0]);
    return true;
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
  std::int64_t fail_at_;
};

constexpr int kFrames = 40;

// The caller draws every frame into the same picture, as the recorder does.
bool WriteFrames(FrameSink& sink, std::string* error) {
  Picture picture;
  picture.Resize(4, 2);
  for (int i = 0; i < kFrames; ++i) {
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
    if (concurrent > 1) std::sort(log.frames.begin(), log.frames.end());
    ASSERT_EQ(log.frames.size(), std::size_t{kFrames}) << concurrent;
    for (int i = 0; i < kFrames; ++i) {
      EXPECT_EQ(log.frames[i], std::make_pair(std::int64_t{i}, 0x100u + i))
          << "in order, each its own picture";
    }
  }
}

TEST(PipelinedSinkTest, AFailedWriteIsReportedAndNothingAfterItIsWritten) {
  SlowSink::Log log;
  auto sink = Pipelined(std::make_unique<SlowSink>(log, 1, 5));
  std::string error;
  const bool all_taken = WriteFrames(*sink, &error);
  const bool closed = sink->Close(&error);
  EXPECT_FALSE(all_taken && closed);
  EXPECT_EQ(error, "disk full");
  EXPECT_FALSE(log.closed) << "a recording that failed is not completed";
  EXPECT_EQ(log.frames.size(), 5u);
}

TEST(PipelinedSinkTest, DiscardWaitsForTheWritesAndLeavesItToTheSink) {
  SlowSink::Log log;
  auto sink = Pipelined(std::make_unique<SlowSink>(log, 2, -1));
  std::string error;
  ASSERT_TRUE(WriteFrames(*sink, &error));
  sink->Discard();
  EXPECT_TRUE(log.discarded);
  EXPECT_EQ(log.frames.size(), std::size_t{kFrames});
}

}  // namespace
}  // namespace platform
