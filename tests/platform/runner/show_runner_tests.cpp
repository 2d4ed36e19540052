/*
 * Plays tiny shows through PlayShow and checks the exit code, the frames and the last screen that
 * the host is given. One show switches to graphics, waits for two retraces and halts; the other
 * returns at once, so running it second shows whether anything of the first is left behind.
 */
#include <gtest/gtest.h>

#include "platform/pc/bios_video.h"
#include "platform/pc/ports.h"
#include "platform/pc/runtime.h"
#include "platform/runner/play_show.h"
#include "platform/runner/show_runner.h"

namespace platform {
namespace {

// Counts frames and keeps what Finish is handed; Finish adds 100 to the code
// so that the test sees PlayShow return the host's answer.
class RecordingHost : public Host {
 public:
  explicit RecordingHost(bool wants_last_screen = true) : wants_last_screen_(wants_last_screen) {}
  bool WantsPictures() const override { return true; }
  bool WantsLastScreen() const override { return wants_last_screen_; }
  void OnFrame(const Screen&, std::int64_t, Nanoseconds) override { ++frames; }
  int Finish(const Screen& last_screen, Nanoseconds, int exit_code) override {
    last = last_screen.picture;
    return exit_code + 100;
  }
  int frames = 0;
  Picture last;

 private:
  bool wants_last_screen_;
};

void WaitTwoRetracesThenHalt() {
  BiosSetVideoMode(VideoMode::kGraphics);
  // Each pass first lets a retrace already under way finish, then waits for the next to begin;
  // without the first loop both passes could count the same retrace.
  for (int i = 0; i < 2; ++i) {
    while ((InPort(kInputStatusPort) & kStatusVerticalRetrace) != 0) {
    }
    while ((InPort(kInputStatusPort) & kStatusVerticalRetrace) == 0) {
    }
  }
  Halt(3);
}

void EndQuietly() {}

TEST(PlayShowTest, EndsOnHaltAndHandsTheLastScreenToTheHost) {
  RecordingHost host;
  // The 3 given to Halt comes back as 103, since PlayShow returns what Finish makes of it.
  EXPECT_EQ(PlayShow(WaitTwoRetracesThenHalt, host, 0), 103);
  EXPECT_GE(host.frames, 2);
  EXPECT_EQ(host.last.width, kGraphicsWidth);
}

TEST(PlayShowTest, AHostThatDoesNotLookAtTheLastScreenIsHandedAnEmptyOne) {
  RecordingHost host(false);
  EXPECT_EQ(PlayShow(WaitTwoRetracesThenHalt, host, 0), 103);
  EXPECT_TRUE(host.last.pixels.empty());
}

TEST(PlayShowTest, StartsFromPowerOnEveryTime) {
  RecordingHost first, second;
  PlayShow(WaitTwoRetracesThenHalt, first, 0);
  // A show that returns without Halt ends with code 0, hence 100.
  EXPECT_EQ(PlayShow(EndQuietly, second, 0), 100);
  EXPECT_EQ(second.frames, 0);
  EXPECT_EQ(second.last.width, kTextWidth);  // text mode again, as at power-on
}

}  // namespace
}  // namespace platform
