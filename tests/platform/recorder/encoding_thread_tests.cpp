/*
 * Checks what an EncodingThread passes to its encoder callback in three endings: a normal finish,
 * a failing frame and an early stop. Each test sends frames numbered from 0 through Send, and a
 * deliberately slow encoder logs the numbers it receives. The log is compared only after Finish or
 * Stop has returned, and is then read without the mutex.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/recorder/encoding_thread.h"

namespace platform {
namespace {

constexpr std::int64_t kFrames = 20;
constexpr std::int64_t kEnd = -1;  // logged for the null frame that ends the stream

// The frame carries only a timestamp, no picture data; the tests pass it to Send and do not free
// it themselves.
AVFrame* FrameAt(std::int64_t pts) {
  AVFrame* frame = av_frame_alloc();
  frame->pts = pts;
  return frame;
}

// An encoder that takes its time and writes down what it was given; it
// fails at `fail_at`.
struct SlowEncoder {
  explicit SlowEncoder(std::int64_t fail_at) : fail_at(fail_at) {}

  bool operator()(const AVFrame* frame) {
    // The delay lets sending run ahead of encoding, so frames can be waiting when a failure or
    // stop comes.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    const std::int64_t pts = frame != nullptr ? frame->pts : kEnd;
    std::lock_guard lock(mutex);
    given.push_back(pts);
    // The number is logged before the result is returned, so the failing frame appears in the log
    // too.
    return pts != fail_at;
  }

  std::int64_t fail_at;
  std::mutex mutex;
  std::vector<std::int64_t> given;
};

TEST(EncodingThreadTest, FramesReachTheEncoderInOrderThenTheEnd) {
  // No frame is numbered -2 and the end logs -1, so this encoder never fails.
  SlowEncoder encoder(-2);
  EncodingThread thread([&](const AVFrame* frame) { return encoder(frame); });
  std::vector<std::int64_t> expected;
  for (std::int64_t pts = 0; pts < kFrames; ++pts) {
    ASSERT_TRUE(thread.Send(FrameAt(pts)));
    expected.push_back(pts);
  }
  ASSERT_TRUE(thread.Finish());
  expected.push_back(kEnd);
  EXPECT_EQ(encoder.given, expected);
}

TEST(EncodingThreadTest, AFailedFrameStopsTheThreadAndIsReported) {
  constexpr std::int64_t kFailAt = 5;
  SlowEncoder encoder(kFailAt);
  EncodingThread thread([&](const AVFrame* frame) { return encoder(frame); });
  bool refused = false;
  // The refusal may come later than frame 5 itself, but must come within the 20 sends.
  for (std::int64_t pts = 0; pts < kFrames && !refused; ++pts) refused = !thread.Send(FrameAt(pts));
  EXPECT_TRUE(refused) << "a frame handed over after the failure is refused";
  EXPECT_FALSE(thread.Finish());
  const std::vector<std::int64_t> expected{0, 1, 2, 3, 4, 5};
  EXPECT_EQ(encoder.given, expected) << "nothing after the failed frame, not even the end";
}

TEST(EncodingThreadTest, StopDropsWhatIsQueuedWithoutTheEnd) {
  SlowEncoder encoder(-2);
  EncodingThread thread([&](const AVFrame* frame) { return encoder(frame); });
  for (std::int64_t pts = 0; pts < 4; ++pts) ASSERT_TRUE(thread.Send(FrameAt(pts)));
  thread.Stop();
  for (std::size_t i = 0; i < encoder.given.size(); ++i) {
    // How many frames got through depends on timing, so even an empty log passes; a logged end,
    // -1, would match no index.
    EXPECT_EQ(encoder.given[i], static_cast<std::int64_t>(i)) << "a prefix of the frames, no end";
  }
}

}  // namespace
}  // namespace platform
