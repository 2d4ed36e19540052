// The polling services against the loops they stand for: from the same start,
// a loop of plain reads and the service must leave the same clock, latch,
// trace, host calls and end, and return the same reading.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/bios_video.h"
#include "platform/pc/clock.h"
#include "platform/pc/costs.h"
#include "platform/pc/host.h"
#include "platform/pc/ports.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/runtime.h"
#include "platform/pc/time_of_day.h"
#include "platform/pc/trace.h"
#include "platform/pc/trace_crc32.h"
#include "platform/pc/vga_timing.h"
#include "tests/platform/run_on_pc.h"

namespace platform {
namespace {

using namespace vga_timing;

// Writes down when the PC calls it, and can ask to end at a given frame.
class LoggingHost : public Host {
 public:
  LoggingHost(bool wants_pictures, std::optional<std::int64_t> end_at_frame)
      : wants_pictures_(wants_pictures), end_at_frame_(end_at_frame) {}

  bool WantsPictures() const override { return wants_pictures_; }
  // Logs the clock beside the moment the call is for, so a service that makes the right calls at
  // the wrong time still differs from the loop.
  void OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds at) override {
    log << "frame " << frame << " at " << at << " now " << virtual_clock().now << " first pixel "
        << screen.picture.pixels[0] << "\n";
  }
  void OnFrameEnd(Nanoseconds at, FrameInput& input) override {
    log << "end of frame at " << at << " now " << virtual_clock().now << "\n";
    // Holds from the first frame end at or after the start of the chosen frame, and at every later
    // one.
    if (end_at_frame_ && at >= FrameStart(*end_at_frame_)) input.RequestEnd(7);
  }

  std::ostringstream log;

 private:
  bool wants_pictures_;
  std::optional<std::int64_t> end_at_frame_;
};

// Everything a wait leaves behind that anything could observe.
struct Outcome {
  Nanoseconds now;
  std::optional<int> reading;  // none if the program ended during the wait
  std::optional<int> end_code;
  bool latch;
  std::string trace;
  std::string host_log;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "now " << o.now << " reading " << o.reading.value_or(-1) << " end " << o.end_code.value_or(-1)
             << " latch " << o.latch << "\ntrace:\n"
             << o.trace << "host:\n"
             << o.host_log;
}

// The state a wait begins from. The defaults give a host that takes no pictures and never asks to
// end.
struct Start {
  Nanoseconds now;
  bool latch = true;  // what the last status read saw of the retrace
  std::uint32_t ticks_at_start = 0;
  bool wants_pictures = false;
  std::optional<std::int64_t> end_at_frame{};
};

std::ostream& operator<<(std::ostream& out, const Start& s) {
  return out << "start " << s.now << " latch " << s.latch << " ticks " << s.ticks_at_start << " pictures "
             << s.wants_pictures << " end at frame " << s.end_at_frame.value_or(-1);
}

// Runs `wait` on a PC powered on afresh and brought to `start`, and gathers what it leaves.
// Nothing carries over from one call to the next, so the plain loop and the service can be
// observed in turn and compared. The trace opens before time is spent, so it also holds whatever
// the way to `start` traces, the same for both.
template <typename Wait>
Outcome Observe(const Start& start, Wait wait) {
  PowerOn(start.ticks_at_start);
  BiosSetVideoMode(VideoMode::kGraphics);
  // Tests run side by side, each with a trace file of its own.
  const std::string path =
      ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".trace";
  std::FILE* stream = std::fopen(path.c_str(), "w");
  EXPECT_NE(stream, nullptr);
  StartTrace(stream, "polling", platform::TraceCrc32);
  LoggingHost host(start.wants_pictures, start.end_at_frame);
  SpendUntil(start.now);
  // Set after the time has passed and straight in the machine, so that the latch can also disagree
  // with where the beam is.
  machine().port_latches.retrace_at_last_read = start.latch;
  Outcome outcome{};
  // If the host ends the program during the wait, the assignment never happens: the reading stays
  // empty and the exit code is kept in its place.
  const int exit_code = RunOnPc(host, [&] { outcome.reading = wait(); });
  if (!outcome.reading) outcome.end_code = exit_code;
  // The trace and its stream are closed before the file is read back, so that nothing is left in a
  // buffer.
  CloseTrace();
  std::fclose(stream);
  outcome.now = virtual_clock().now;
  outcome.latch = machine().port_latches.retrace_at_last_read;
  std::ifstream in(path);
  outcome.trace.assign(std::istreambuf_iterator<char>(in), {});
  std::remove(path.c_str());
  outcome.host_log = host.log.str();
  return outcome;
}

// The reference loop: one port read after another until the retrace bit differs from `in_retrace`.
// It returns the whole status byte of that read, not just the bit.
int PlainStatusWhileRetraceIs(bool in_retrace) {
  for (;;) {
    const std::uint8_t status = InPort(kInputStatusPort);
    if (((status & kStatusVerticalRetrace) != 0) != in_retrace) return status;
  }
}

// Starts on both sides of each edge of the retrace, in an early, a later and a much later frame.
// Those one port access before an edge, and a nanosecond earlier still, decide whether the first
// read already sees the change. Each frame gives 11 moments with either latch, with and without
// pictures, and three that end the program: 47 starts, 141 in all.
std::vector<Start> RetraceStarts() {
  std::vector<Start> starts;
  for (std::int64_t frame : {0, 3, 700}) {
    const std::int64_t first = frame * kLinesPerFrame;
    for (Nanoseconds moment :
         {FrameStart(frame), FrameStart(frame) + 1, LineStart(first + 200) + 517,
          LineStart(first + kRetraceStartLine) - kPortAccessNs - 1,
          LineStart(first + kRetraceStartLine) - kPortAccessNs, LineStart(first + kRetraceStartLine) - 1,
          LineStart(first + kRetraceStartLine) + 333, LineStart(first + kRetraceEndLine) - kPortAccessNs,
          LineStart(first + kRetraceEndLine) - 1, LineStart(first + kRetraceEndLine),
          LineStart(first + kLinesPerFrame) - 1}) {
      for (bool latch : {false, true}) {
        starts.push_back({.now = moment, .latch = latch});
        starts.push_back({.now = moment, .latch = latch, .wants_pictures = true});
      }
    }
    // The host ends the program at the end of this frame or the next, in the
    // middle of a wait.
    starts.push_back({.now = LineStart(first + 100), .end_at_frame = frame});
    starts.push_back({.now = LineStart(first + 100), .wants_pictures = true, .end_at_frame = frame + 1});
    starts.push_back(
        {.now = LineStart(first + kRetraceStartLine) + 5, .wants_pictures = true, .end_at_frame = frame + 1});
  }
  return starts;
}

TEST(PollingTest, ReadingStatusWhileTheRetraceBitHoldsIsTheLoopOfReads) {
  for (bool in_retrace : {true, false}) {
    for (const Start& start : RetraceStarts()) {
      const Outcome plain = Observe(start, [&] { return PlainStatusWhileRetraceIs(in_retrace); });
      const Outcome served = Observe(start, [&] { return int{ReadStatusWhileRetraceIs(in_retrace)}; });
      ASSERT_EQ(served, plain) << start << " in retrace " << in_retrace;
    }
  }
}

TEST(PollingTest, AWaitForTheNextRetraceTracesItsStart) {
  const std::int64_t first = 5 * kLinesPerFrame;
  const Outcome served = Observe({.now = LineStart(first + 10)}, [] {
    ReadStatusWhileRetraceIs(true);
    return int{ReadStatusWhileRetraceIs(false)};
  });
  EXPECT_NE(served.trace.find("retrace"), std::string::npos) << served.trace;
  EXPECT_GE(served.now, LineStart(first + kRetraceStartLine));
  // Reads follow each other one access apart, so the first to see the retrace ends less than one
  // access after its start.
  EXPECT_LT(served.now, LineStart(first + kRetraceStartLine) + kPortAccessNs);
}

// The reference loop for the clock. The member pointer lets the same loop wait on hundredths or on
// seconds.
int PlainTimeWhile(std::uint8_t TimeOfDay::*field, std::uint8_t value) {
  for (;;) {
    const TimeOfDay time = GetTime();
    if (time.*field != value) return time.*field;
  }
}

TEST(PollingTest, ReadingTheTimeWhileAFieldHoldsIsTheLoopOfCalls) {
  // Three ticks short of a day, so that waits from the early moments can run across midnight,
  // while the later moments begin after it.
  constexpr std::uint32_t kBeforeMidnight = kTicksPerDay - 3;
  std::vector<Start> starts;
  // The moments just before tick 1 put the tick's edge at the end of the first call or inside it.
  for (Nanoseconds moment : {Nanoseconds{0}, TickStart(1) - kTimeOfDayCallNs, TickStart(1) - 1, TickStart(1),
                             TickStart(40) + 12345, FrameStart(300) - 7}) {
    for (std::uint32_t ticks : {0u, 1000u, kBeforeMidnight}) {
      starts.push_back({.now = moment, .ticks_at_start = ticks});
      starts.push_back({.now = moment, .ticks_at_start = ticks, .wants_pictures = true});
    }
  }
  starts.push_back({.now = TickStart(2), .end_at_frame = 80});
  starts.push_back({.now = TickStart(2) + 99,
                    .ticks_at_start = kBeforeMidnight,
                    .wants_pictures = true,
                    .end_at_frame = 10});
  for (auto field : {&TimeOfDay::hundredths, &TimeOfDay::seconds}) {
    for (const Start& start : starts) {
      // The loop starts from what a first reading shows, as the show's waits do.
      auto first_reading = [&] {
        PowerOn(start.ticks_at_start);
        // The field as it stands one call after the start. With any other value both waits could
        // return at their first reading, and no waiting would be tested. Observe powers on again,
        // so the PowerOn here leaves nothing behind for it.
        return TimeOfDayFromTicks(TicksAt(start.now + kTimeOfDayCallNs)).*field;
      };
      const std::uint8_t value = first_reading();
      const Outcome plain = Observe(start, [&] { return PlainTimeWhile(field, value); });
      // GetTimeWhile returns the whole time, of which only the field waited on is compared as the
      // reading.
      const Outcome served = Observe(start, [&] { return int{GetTimeWhile(field, value).*field}; });
      ASSERT_EQ(served, plain) << start << " seconds " << (field == &TimeOfDay::seconds);
    }
  }
}

}  // namespace
}  // namespace platform
