// The player over the real shows, on a viewer whose person follows a script:
// keys at given frames, and what they do while the player waits.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "intro/sequence/sequence.h"
#include "miniintro/miniintro.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/time_of_day.h"
#include "platform/pc/vga_timing.h"
#include "platform/player/play_time.h"
#include "platform/player/player.h"
#include "platform/runner/checkpoint_maker.h"
#include "platform/runner/play_show.h"
#include "platform/runner/show_map.h"
#include "platform/runner/show_runner.h"
#include "tests/platform/show_folder_test.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A person's action: a player key, or a key going down on the PC.
struct Action {
  std::optional<PlayerKey> key;
  std::uint8_t pc_key = 0;
};
Action Key(PlayerKey key) { return {key, 0}; }
Action PcKey(std::uint8_t scan_code) { return {std::nullopt, scan_code}; }

struct Shown {
  std::int64_t frame;
  std::uint32_t crc;
};

std::uint32_t Crc(const Picture& picture) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(picture.pixels.data()),
                                          static_cast<uInt>(picture.pixels.size() * 4)));
}

class ScriptedViewer : public ViewerHost {
 public:
  // Done once, after the frame is shown the first time from now on.
  std::map<std::int64_t, std::vector<Action>> at_frame;
  // What the person does each time the player waits for them.
  std::deque<std::vector<Action>> when_waited_on;

  // For scripts that never seek back: keys at the end of a frame counted
  // from power-on, shown or not, and frames whose pictures are declined.
  std::map<std::int64_t, std::vector<Action>> at_frame_end;
  std::set<std::int64_t> declined;
  // Done at the end of the n-th frame shown, counted from 1: for scripts
  // that see frames again (backwards, in a loop).
  std::map<std::size_t, std::vector<Action>> at_shown_count;
  // A wait with an end (a message's time, the next frame backwards) lasts
  // until then with nothing done, instead of taking the script's next step.
  bool timed_waits_pass = false;
  // The viewer's wall clock: it moves only through timed waits and, when
  // set, by this much for each picture shown (a display that shows each at
  // its refresh).
  WallClock::duration picture_wall_time{};
  WallClock::time_point wall;
  std::vector<WallClock::time_point> walls;  // after each picture shown

  std::vector<Shown> shown;
  std::vector<Nanoseconds> wait_times;    // virtual time at each wait
  std::vector<std::int64_t> wait_frames;  // the frame on screen at each wait
  std::vector<std::vector<std::string>> wait_overlays;
  int shown_now = 0;
  int starts_again = 0;        // loops begun again
  std::vector<double> speeds;  // at each Repace
  std::vector<std::string> overlay;
  std::vector<std::string> said;  // the first line of every overlay shown
  std::vector<bool> paused_said;  // at each ShowPaused
  std::optional<int> finished_with;

  bool WantsPictures() const override { return !declined.contains(frames_ended_); }
  void OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds) override {
    shown.push_back({frame, Crc(screen.picture)});
    wall += picture_wall_time;
    walls.push_back(wall);
  }
  void OnFrameEnd(Nanoseconds, FrameInput& input) override {
    if (const auto keys = at_frame_end.find(frames_ended_++); keys != at_frame_end.end())
      Do(keys->second, input);
    if (const auto keys = at_shown_count.find(shown.size()); keys != at_shown_count.end()) {
      Do(keys->second, input);
      at_shown_count.erase(keys);
    }
    const auto due = at_frame.find(shown.empty() ? -1 : shown.back().frame);
    if (due == at_frame.end()) return;
    Do(due->second, input);
    at_frame.erase(due);
  }
  int Finish(const Screen&, Nanoseconds, int exit_code) override {
    finished_with = exit_code;
    return exit_code;
  }

  bool TakesKeys() const override { return true; }
  WallClock::time_point Now() const override { return wall; }
  std::vector<PlayerKey> TakePlayerKeys() override { return std::exchange(keys_, {}); }
  void WaitForInput(FrameInput& input, std::optional<WallClock::time_point> until) override {
    if (until && timed_waits_pass) {
      wall = std::max(wall, *until);
      return;
    }
    wait_times.push_back(virtual_clock().now);
    wait_frames.push_back(shown.empty() ? -1 : shown.back().frame);
    wait_overlays.push_back(overlay);
    if (when_waited_on.empty()) {
      input.RequestEnd(99);  // the script has run out: the window is closed
      return;
    }
    Do(when_waited_on.front(), input);
    when_waited_on.pop_front();
  }
  void Repace(double speed) override { speeds.push_back(speed); }
  void ShowOverlay(const std::vector<std::string>& lines) override {
    overlay = lines;
    if (!lines.empty()) said.push_back(lines[0]);
  }
  void ShowPaused(bool paused) override { paused_said.push_back(paused); }
  void ShowNow(const Screen&) override { ++shown_now; }
  void StartsAgain() override { ++starts_again; }

  // Where the shown frames jump: the first frame after each jump.
  std::vector<std::int64_t> Landings() const {
    std::vector<std::int64_t> landings;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (i == 0 || shown[i].frame != shown[i - 1].frame + 1) landings.push_back(shown[i].frame);
    }
    return landings;
  }

 private:
  void Do(const std::vector<Action>& actions, FrameInput& input) {
    for (const Action& action : actions) {
      if (action.key) keys_.push_back(*action.key);
      if (action.pc_key != 0) input.Press(action.pc_key);
    }
  }
  std::vector<PlayerKey> keys_;
  std::int64_t frames_ended_ = 0;
};

class PlayerTest : public ShowFolderTest {
 protected:
  static ShowMap Map(Show show) {
    ShowRunner runner(show, TicksFromTimeOfDay(kReproducibleStartTime));
    return MapShow(runner, nullptr);
  }

  // Plays `show` through the player on `viewer`, from power-on, seeking
  // through checkpoints as the programs do.
  static int Play(Show show, ScriptedViewer& viewer, PlayerOptions options = {}) {
    ShowRunner runner(show, TicksFromTimeOfDay(kReproducibleStartTime));
    Checkpoints checkpoints;
    options.map = MapShow(runner, &checkpoints);
    Player player(viewer, &viewer, std::move(options));
    return PlayOn(runner, player, &checkpoints);
  }

  // The picture of every frame of an uninterrupted run, by frame.
  static std::vector<std::uint32_t> Reference(Show show) {
    ScriptedViewer viewer;
    Play(show, viewer);
    std::vector<std::uint32_t> crcs;
    for (const Shown& s : viewer.shown) {
      EXPECT_EQ(s.frame, static_cast<std::int64_t>(crcs.size()));
      crcs.push_back(s.crc);
    }
    return crcs;
  }

  static void ExpectPicturesOf(const ScriptedViewer& viewer, const std::vector<std::uint32_t>& reference) {
    for (const Shown& s : viewer.shown) {
      ASSERT_LT(s.frame, static_cast<std::int64_t>(reference.size()));
      ASSERT_EQ(s.crc, reference[s.frame]) << "frame " << s.frame;
    }
  }
};

TEST_F(PlayerTest, ChaptersComeOutInOrderWithTheirStartTimes) {
  struct Program {
    Show show;
    std::vector<std::string> chapters;
    const char* names;  // as the help text lists them
  };
  for (const Program& program :
       {Program{intro::RunIntro,
                {"title", "picture", "swirl", "prism", "starfield", "credits", "farewell"},
                intro::kChapterNames},
        Program{
            miniintro::RunMiniIntro, {"cards", "noise", "pattern", "greetings"}, miniintro::kChapterNames}}) {
    const ShowMap map = Map(program.show);
    EXPECT_EQ(map.Names(), program.names);
    ASSERT_EQ(map.chapters.size(), program.chapters.size());
    for (std::size_t i = 0; i < map.chapters.size(); ++i) {
      const Chapter& chapter = map.chapters[i];
      EXPECT_EQ(chapter.name, program.chapters[i]);
      // The first frame that can show the chapter: the one the beam is in,
      // or the next when it began in the blanking after one.
      EXPECT_TRUE(chapter.frame == FrameAt(chapter.at) || chapter.frame == FrameAt(chapter.at) + 1)
          << chapter.name;
      if (i == 0) {
        EXPECT_EQ(chapter.at, 0) << chapter.name;
      } else {
        EXPECT_GT(chapter.frame, map.chapters[i - 1].frame) << chapter.name;
      }
    }
    // The last chapter may begin with the last screen (intro's farewell
    // line, written as the show ends), never after it.
    EXPECT_GE(map.frames, map.chapters.back().frame);
    EXPECT_EQ(FrameAt(map.length), map.frames);  // ended during the frame after the last one finished

    // The same moments in a run that shows every frame.
    ScriptedViewer viewer;
    Play(program.show, viewer);
    EXPECT_EQ(static_cast<std::int64_t>(viewer.shown.size()), map.frames);
  }
  // The title cards are a second each.
  const ShowMap mini = Map(miniintro::RunMiniIntro);
  EXPECT_GE(mini.chapters[1].at, 3'000'000'000);
  EXPECT_LT(mini.chapters[1].at, 3'100'000'000);
}

TEST_F(PlayerTest, PauseStopsVirtualTimeAndStepAdvancesOneFrame) {
  const auto reference = Reference(miniintro::RunMiniIntro);
  ScriptedViewer viewer;
  viewer.at_frame[100] = {Key(PlayerKey::kPause)};
  viewer.when_waited_on = {{},
                           {},
                           {Key(PlayerKey::kStep)},
                           {Key(PlayerKey::kStep)},
                           {},
                           {Key(PlayerKey::kPause)},
                           {Key(PlayerKey::kOther)}};  // closes the last screen
  EXPECT_EQ(Play(miniintro::RunMiniIntro, viewer), 0);

  const auto last = static_cast<std::int64_t>(reference.size()) - 1;
  ASSERT_EQ(viewer.wait_frames, (std::vector<std::int64_t>{100, 100, 100, 101, 102, 102, last}));
  EXPECT_EQ(viewer.wait_times[0], viewer.wait_times[1]);
  EXPECT_EQ(viewer.wait_times[1], viewer.wait_times[2]);
  EXPECT_GT(viewer.wait_times[3], viewer.wait_times[2]);
  EXPECT_EQ(viewer.wait_times[4], viewer.wait_times[5]);
  // Paused or not, every frame comes once, with the picture it always has.
  EXPECT_EQ(viewer.Landings(), std::vector<std::int64_t>{0});
  EXPECT_EQ(viewer.shown.size(), reference.size());
  ExpectPicturesOf(viewer, reference);
}

// A host may decline the pictures of frames its display would never show;
// a pause must still hold a picture the host has, and say which.
TEST_F(PlayerTest, APauseAtTheEndOfADeclinedFrameHoldsTheNextComposedOne) {
  const auto reference = Reference(miniintro::RunMiniIntro);
  ScriptedViewer viewer;
  viewer.declined = {3, 4, 5, 200};
  viewer.at_frame_end[3] = {Key(PlayerKey::kPause)};
  viewer.at_frame_end[200] = {Key(PlayerKey::kStep)};  // pauses, as Space does
  viewer.when_waited_on = {{Key(PlayerKey::kStep)},
                           {Key(PlayerKey::kPause)},
                           {},
                           {Key(PlayerKey::kPause)},
                           {Key(PlayerKey::kOther)}};  // closes the last screen
  EXPECT_EQ(Play(miniintro::RunMiniIntro, viewer), 0);

  // Paused at 4 and stepped to 5, both composed for the pause though the
  // host would have declined them; 200 likewise.
  const auto last = static_cast<std::int64_t>(reference.size()) - 1;
  ASSERT_EQ(viewer.wait_frames, (std::vector<std::int64_t>{4, 5, 201, 201, last}));
  // Frames 3 and 4 are a tenth of a second apart on the clock.
  ASSERT_NE(ClockText(FrameTime(3)), ClockText(FrameTime(4)));
  ASSERT_FALSE(viewer.wait_overlays[0].empty());
  EXPECT_TRUE(viewer.wait_overlays[0][0].starts_with("paused  " + ClockText(FrameTime(4)) + " / "))
      << viewer.wait_overlays[0][0];
  std::vector<std::int64_t> not_shown;
  for (std::size_t i = 1; i < viewer.shown.size(); ++i) {
    for (std::int64_t f = viewer.shown[i - 1].frame + 1; f < viewer.shown[i].frame; ++f)
      not_shown.push_back(f);
  }
  EXPECT_EQ(not_shown, (std::vector<std::int64_t>{3, 200}));
  ExpectPicturesOf(viewer, reference);
}

TEST_F(PlayerTest, SeeksForwardAndBackLandOnTheUninterruptedPictures) {
  const auto reference = Reference(intro::RunIntro);
  const ShowMap map = Map(intro::RunIntro);
  const std::int64_t picture = map.Find("picture")->frame;
  const std::int64_t swirl = map.Find("swirl")->frame;
  ASSERT_GT(picture, 400);

  ScriptedViewer viewer;
  // Each fires the first time its frame is shown.
  viewer.at_frame[200] = {Key(PlayerKey::kForward)};  // to 550
  viewer.at_frame[600] = {Key(PlayerKey::kBack)};     // to 250, from power-on
  viewer.at_frame[300] = {Key(PlayerKey::kNextChapter)};
  viewer.at_frame[picture + 10] = {Key(PlayerKey::kNextChapter), Key(PlayerKey::kForward)};
  // Twice: to the swirl's start, then to the chapter before.
  viewer.at_frame[swirl + 400] = {Key(PlayerKey::kPreviousChapter), Key(PlayerKey::kPreviousChapter)};
  viewer.at_frame[picture + 20] = {Key(PlayerKey::kRestart)};
  viewer.at_frame[210] = {Key(PlayerKey::kBack), Key(PlayerKey::kForward)};  // to 0, then to 350
  viewer.when_waited_on = {{Key(PlayerKey::kOther)}};                        // closes the last screen
  EXPECT_EQ(Play(intro::RunIntro, viewer), 0);

  EXPECT_EQ(viewer.Landings(),
            (std::vector<std::int64_t>{0, 550, 250, picture, swirl + 350, picture, 0, 350}));
  ExpectPicturesOf(viewer, reference);
  // From the last landing on, the show plays to its end.
  EXPECT_EQ(viewer.shown.back().frame, static_cast<std::int64_t>(reference.size()) - 1);
}

TEST_F(PlayerTest, ASeekBackFromTheLastScreenPlaysOnAsIfEscHadNotBeenPressed) {
  const auto reference = Reference(intro::RunIntro);
  const ShowMap map = Map(intro::RunIntro);
  const std::int64_t credits = map.Find("credits")->frame;

  ScriptedViewer viewer;
  viewer.at_frame[credits + 100] = {PcKey(kScanEsc)};
  viewer.when_waited_on = {{Key(PlayerKey::kBack)}, {Key(PlayerKey::kOther)}};
  EXPECT_EQ(Play(intro::RunIntro, viewer), 0);

  // Esc ended the show early once: the last screen was held twice.
  EXPECT_EQ(viewer.shown_now, 2);
  ASSERT_EQ(viewer.wait_frames.size(), 2u);
  const std::int64_t esc_end = viewer.wait_frames[0];
  EXPECT_LT(esc_end, credits + 110);
  EXPECT_EQ(viewer.Landings(), (std::vector<std::int64_t>{0, esc_end + 1 - 350}));
  // Up to Esc, and again from the landing on, the pictures of a show nobody
  // stopped; the frames between Esc and the end show the switch to text mode.
  ScriptedViewer before_esc, after_landing;
  for (const Shown& s : viewer.shown) {
    if (&s <= &viewer.shown[credits + 100]) before_esc.shown.push_back(s);
    if (&s > &viewer.shown[esc_end]) after_landing.shown.push_back(s);
  }
  EXPECT_EQ(after_landing.Landings(), std::vector<std::int64_t>{esc_end + 1 - 350});
  ExpectPicturesOf(before_esc, reference);
  ExpectPicturesOf(after_landing, reference);
  EXPECT_EQ(viewer.shown.back().frame, static_cast<std::int64_t>(reference.size()) - 1);
  EXPECT_EQ(viewer.finished_with, 0);
}

TEST_F(PlayerTest, ASpanStartsUnseenAndIsCutAtItsEnd) {
  const auto reference = Reference(miniintro::RunMiniIntro);
  ScriptedViewer viewer;
  EXPECT_EQ(Play(miniintro::RunMiniIntro, viewer, PlayerOptions{{}, 300, 420, {}}), 0);
  ASSERT_FALSE(viewer.shown.empty());
  EXPECT_EQ(viewer.Landings(), std::vector<std::int64_t>{300});
  EXPECT_EQ(viewer.shown.back().frame, 419);
  ExpectPicturesOf(viewer, reference);
}

TEST_F(PlayerTest, WithSeekingOffTheKeysSaySoAndThePlayGoesOn) {
  ScriptedViewer viewer;
  viewer.at_frame[100] = {Key(PlayerKey::kForward)};
  viewer.at_frame[101] = {Key(PlayerKey::kFaster)};
  viewer.when_waited_on = {{Key(PlayerKey::kRestart)}, {Key(PlayerKey::kOther)}};
  PlayerOptions options;
  options.no_seeking = "seeking is off while recording";
  EXPECT_EQ(Play(miniintro::RunMiniIntro, viewer, options), 0);
  EXPECT_EQ(viewer.Landings(), std::vector<std::int64_t>{0});
  EXPECT_EQ(viewer.shown_now, 1);
  EXPECT_EQ(viewer.overlay, std::vector<std::string>{"seeking is off while recording"});
}

TEST_F(PlayerTest, SpeedDoublesAndHalvesFromAnEighthToEightTimes) {
  ScriptedViewer viewer;
  viewer.at_frame[10] = std::vector<Action>(4, Key(PlayerKey::kFaster));
  viewer.at_frame[11] = std::vector<Action>(7, Key(PlayerKey::kSlower));
  viewer.at_frame[12] = {Key(PlayerKey::kFaster)};
  viewer.when_waited_on = {{Key(PlayerKey::kOther)}};
  EXPECT_EQ(Play(miniintro::RunMiniIntro, viewer), 0);
  EXPECT_EQ(viewer.speeds, (std::vector<double>{2, 4, 8, 8, 4, 2, 1, 0.5, 0.25, 0.125, 0.125, 0.25}));
  EXPECT_EQ(viewer.overlay, std::vector<std::string>{"speed 1/4x"});
  // The speed is the wall clock's business: every frame still comes, once.
  EXPECT_EQ(viewer.Landings(), std::vector<std::int64_t>{0});
}

// A frame back, and a stretch played backwards while 'r' is held: every
// frame the one a straight run shows there.
TEST_F(PlayerTest, StepsBackAndPlaysBackwardsThroughTheStraightRunsPictures) {
  const auto reference = Reference(miniintro::RunMiniIntro);
  ScriptedViewer viewer;
  viewer.timed_waits_pass = true;  // backwards, a frame's wall time passes between frames
  viewer.at_frame[300] = {Key(PlayerKey::kPause)};
  viewer.when_waited_on = {{Key(PlayerKey::kStepBack)}, {Key(PlayerKey::kStepBack)},
                           {Key(PlayerKey::kStep)},     {Key(PlayerKey::kReverse)},
                           {Key(PlayerKey::kPause)},    {Key(PlayerKey::kOther)}};  // closes the last screen
  // 301 frames to 300, two back, one on: the 304th shown is 299; 'r' comes
  // up after 70 frames played backwards, from 298 to 229.
  viewer.at_shown_count[374] = {Key(PlayerKey::kReverseEnd)};
  EXPECT_EQ(Play(miniintro::RunMiniIntro, viewer), 0);

  const auto last = static_cast<std::int64_t>(reference.size()) - 1;
  ASSERT_EQ(viewer.wait_frames, (std::vector<std::int64_t>{300, 299, 298, 299, 229, last}));
  std::vector<std::int64_t> landings = {0, 299, 298};
  for (std::int64_t frame = 298; frame >= 229; --frame) landings.push_back(frame);
  EXPECT_EQ(viewer.Landings(), landings);
  ExpectPicturesOf(viewer, reference);
  // Still paused where it stopped; the title heard of the pause once.
  EXPECT_TRUE(viewer.wait_overlays[4][0].starts_with("paused  " + ClockText(FrameTime(229))));
  EXPECT_EQ(viewer.paused_said, (std::vector<bool>{true, false}));
}

TEST_F(PlayerTest, BackwardsPlayStopsAtTheStartAndPlaysOn) {
  const auto reference = Reference(miniintro::RunMiniIntro);
  ScriptedViewer viewer;
  viewer.timed_waits_pass = true;
  viewer.at_frame[20] = {Key(PlayerKey::kReverse)};  // the terminal's toggle: never let go
  viewer.when_waited_on = {{Key(PlayerKey::kOther)}};
  EXPECT_EQ(Play(miniintro::RunMiniIntro, viewer), 0);
  std::vector<std::int64_t> landings = {0};
  for (std::int64_t frame = 19; frame >= 0; --frame) landings.push_back(frame);
  EXPECT_EQ(viewer.Landings(), landings);
  EXPECT_EQ(viewer.shown.back().frame, static_cast<std::int64_t>(reference.size()) - 1);
  ExpectPicturesOf(viewer, reference);
}

// Backwards play keeps the show's pace, 70 frames a second, on a display
// that takes a 60th of a second for each picture (forward play shows some
// frames not at all there, and so does backwards play); at double speed,
// twice that.
TEST_F(PlayerTest, BackwardsPlayKeepsTheShowsPaceOnASlowerDisplay) {
  constexpr std::int64_t kStart = 2000;
  constexpr std::size_t kBackwardsPictures = 420;  // seven seconds' worth
  for (const int faster : {0, 1}) {
    ScriptedViewer viewer;
    viewer.timed_waits_pass = true;
    viewer.picture_wall_time = std::chrono::nanoseconds(1'000'000'000 / 60);
    viewer.at_frame[10] = std::vector<Action>(faster, Key(PlayerKey::kFaster));
    viewer.at_frame[kStart] = {Key(PlayerKey::kReverse)};
    viewer.at_shown_count[kStart + 1 + kBackwardsPictures] = {Key(PlayerKey::kQuit)};
    EXPECT_EQ(Play(intro::RunIntro, viewer), 0);
    ASSERT_EQ(viewer.shown.size(), kStart + 1 + kBackwardsPictures);
    ASSERT_EQ(viewer.shown[kStart].frame, kStart);
    const double seconds = std::chrono::duration<double>(viewer.walls.back() - viewer.walls[kStart]).count();
    const double frames_back = static_cast<double>(kStart - viewer.shown.back().frame);
    EXPECT_NEAR(frames_back / seconds / (1 << faster), vga_timing::kFramesPerSecond,
                0.02 * vga_timing::kFramesPerSecond)
        << "at speed " << (1 << faster);
  }
}

// 'q' closes at once, going backwards as anywhere, even with --loop.
TEST_F(PlayerTest, QuitWhileGoingBackwardsCloses) {
  ScriptedViewer viewer;
  viewer.timed_waits_pass = true;
  viewer.at_frame[200] = {Key(PlayerKey::kReverse)};
  viewer.at_shown_count[211] = {Key(PlayerKey::kQuit)};  // at 190
  PlayerOptions options;
  options.loop = true;
  EXPECT_EQ(Play(miniintro::RunMiniIntro, viewer, options), 0);
  EXPECT_EQ(viewer.shown.back().frame, 190);
  EXPECT_EQ(viewer.shown_now, 0);
  EXPECT_EQ(viewer.finished_with, 0);
}

// 'l' at 100 and at 150: 150 is followed by 100, twice over, until a third
// 'l' lets the show play on.
TEST_F(PlayerTest, ALoopsSeamJoinsItsLastFrameToItsFirst) {
  const auto reference = Reference(miniintro::RunMiniIntro);
  ScriptedViewer viewer;
  viewer.at_frame[100] = {Key(PlayerKey::kLoop)};
  viewer.at_frame[150] = {Key(PlayerKey::kLoop)};
  viewer.at_shown_count[151 + 2 * 51 + 20] = {Key(PlayerKey::kLoop)};  // at 119, the third time round
  viewer.when_waited_on = {{Key(PlayerKey::kOther)}};
  EXPECT_EQ(Play(miniintro::RunMiniIntro, viewer), 0);
  EXPECT_EQ(viewer.Landings(), (std::vector<std::int64_t>{0, 100, 100, 100}));
  EXPECT_EQ(viewer.starts_again, 3);  // the viewer heard of each seam
  EXPECT_EQ(viewer.shown.back().frame, static_cast<std::int64_t>(reference.size()) - 1);
  ExpectPicturesOf(viewer, reference);
  const std::string marks = "loop " + ClockText(FrameTime(100)) + "-" + ClockText(FrameTime(150));
  EXPECT_TRUE(std::ranges::any_of(viewer.said, [&](const std::string& line) {
    return line.find(marks) != std::string::npos;
  })) << marks;
  EXPECT_EQ(viewer.said.back(), "loop cleared");
}

// Paused in a loop, '.' holds the loop's last frame before its first comes;
// a seek past the loop's end plays on from there, the loop waiting for the
// show to come back into it; B's message names the loop once.
TEST_F(PlayerTest, ALoopsLastFrameIsHeldAndASeekPastItPlaysOn) {
  const auto reference = Reference(miniintro::RunMiniIntro);
  ScriptedViewer viewer;
  viewer.at_frame[100] = {Key(PlayerKey::kPause)};
  viewer.when_waited_on = {{Key(PlayerKey::kLoop)}, {Key(PlayerKey::kStep)}, {Key(PlayerKey::kStep)},
                           {Key(PlayerKey::kStep)}, {Key(PlayerKey::kLoop)}, {Key(PlayerKey::kStepBack)},
                           {Key(PlayerKey::kStep)}, {Key(PlayerKey::kStep)}, {Key(PlayerKey::kForward)},
                           {Key(PlayerKey::kStep)}, {Key(PlayerKey::kQuit)}};
  EXPECT_EQ(Play(miniintro::RunMiniIntro, viewer), 0);
  const std::int64_t forward = 100 + FramesIn(5);
  EXPECT_EQ(viewer.wait_frames,
            (std::vector<std::int64_t>{100, 100, 101, 102, 103, 103, 102, 103, 100, forward, forward + 1}));
  ExpectPicturesOf(viewer, reference);
  const std::string marks = ClockText(FrameTime(100)) + "-" + ClockText(FrameTime(103));
  const std::string b = "loop to B " + ClockText(FrameTime(103)) + ": " + marks + " again and again";
  EXPECT_TRUE(std::ranges::find(viewer.said, b) != viewer.said.end()) << b;
}

// --loop: the span, or the whole show, again each time it ends, until 'q'.
TEST_F(PlayerTest, LoopPlaysTheSpanAgainWithoutEndUntilClosed) {
  const auto reference = Reference(miniintro::RunMiniIntro);
  const auto frames = static_cast<std::int64_t>(reference.size());
  const struct {
    std::int64_t from;
    std::optional<std::int64_t> to;
  } cases[] = {{300, 420}, {0, std::nullopt}};
  for (const auto& c : cases) {
    const std::int64_t length = c.to.value_or(frames) - c.from;
    ScriptedViewer viewer;
    viewer.at_shown_count[static_cast<std::size_t>(2 * length + 10)] = {Key(PlayerKey::kQuit)};
    PlayerOptions options{{}, c.from, c.to, {}, true};
    EXPECT_EQ(Play(miniintro::RunMiniIntro, viewer, options), 0);
    EXPECT_EQ(viewer.Landings(), (std::vector<std::int64_t>{c.from, c.from, c.from})) << c.from;
    EXPECT_EQ(viewer.starts_again, 2) << c.from;
    EXPECT_EQ(viewer.shown.back().frame, c.from + 9);
    EXPECT_EQ(viewer.shown_now, 0);  // 'q' closes at once
    EXPECT_TRUE(viewer.wait_frames.empty());
    ExpectPicturesOf(viewer, reference);
  }
}

// After a message while paused (the speed, the keys' list), the paused line
// comes back.
TEST_F(PlayerTest, ThePausedLineComesBackAfterAMessage) {
  ScriptedViewer viewer;
  viewer.timed_waits_pass = true;  // the speed's message goes after its 2 s
  viewer.at_frame[100] = {Key(PlayerKey::kPause)};
  viewer.when_waited_on = {{Key(PlayerKey::kFaster)},
                           {Key(PlayerKey::kHelp)},
                           {Key(PlayerKey::kHelp)},
                           {Key(PlayerKey::kPause)},
                           {Key(PlayerKey::kOther)}};
  EXPECT_EQ(Play(miniintro::RunMiniIntro, viewer), 0);
  ASSERT_EQ(viewer.wait_overlays.size(), 5u);
  const std::string paused = "paused  " + ClockText(FrameTime(100)) + " / ";
  for (const std::size_t wait : {0u, 1u, 3u}) {
    ASSERT_FALSE(viewer.wait_overlays[wait].empty()) << wait;
    EXPECT_TRUE(viewer.wait_overlays[wait][0].starts_with(paused)) << wait << viewer.wait_overlays[wait][0];
  }
  EXPECT_EQ(viewer.wait_overlays[2], [] {
    std::vector<std::string> help = PlayerKeyHelp(KeyList::kWindow);
    help.push_back(std::string("chapters: ") + miniintro::kChapterNames);
    return help;
  }());
  EXPECT_EQ(viewer.paused_said, (std::vector<bool>{true, false}));
}

// Esc while paused resumes, and the PC sees it: intro ends there.
TEST_F(PlayerTest, EscWhilePausedResumesAndReachesThePc) {
  const ShowMap map = Map(intro::RunIntro);
  const std::int64_t credits = map.Find("credits")->frame;
  ScriptedViewer viewer;
  viewer.at_frame[credits + 100] = {Key(PlayerKey::kPause)};
  viewer.when_waited_on = {{PcKey(kScanEsc)}, {Key(PlayerKey::kOther)}};
  EXPECT_EQ(Play(intro::RunIntro, viewer), 1);  // the show's code for Esc
  ASSERT_EQ(viewer.wait_frames.size(), 2u);
  EXPECT_EQ(viewer.wait_frames[0], credits + 100);
  EXPECT_LT(viewer.wait_frames[1], credits + 110);  // ended by Esc, long before the show's end
  EXPECT_EQ(viewer.shown_now, 1);
  EXPECT_EQ(viewer.paused_said, (std::vector<bool>{true, false}));
}

// intro's farewell line is written as the show ends: the chapter begins with
// the last screen, which --from, Page Down (paused or not) and End reach;
// Page Up there goes back to the start of the chapter before, and stays.
TEST_F(PlayerTest, AChapterBegunAtTheEndIsTheLastScreenAndPageUpLeavesIt) {
  const auto reference = Reference(intro::RunIntro);
  const ShowMap map = Map(intro::RunIntro);
  const std::int64_t last = map.frames - 1;
  const std::int64_t credits = map.Find("credits")->frame;
  ASSERT_EQ(map.Find("farewell")->frame, map.frames);

  ScriptedViewer viewer;
  viewer.at_frame[credits + 10] = {Key(PlayerKey::kPause)};
  viewer.when_waited_on = {{Key(PlayerKey::kNextChapter)},
                           {Key(PlayerKey::kPreviousChapter)},
                           {Key(PlayerKey::kEnd)},
                           {Key(PlayerKey::kOther)}};
  viewer.at_frame[credits + 20] = {Key(PlayerKey::kEnd)};
  EXPECT_EQ(Play(intro::RunIntro, viewer), 0);
  // Paused, Page Down; at the last screen Page Up, later End, and End
  // again at the last screen, which stays.
  EXPECT_EQ(viewer.wait_frames, (std::vector<std::int64_t>{credits + 10, last, last, last}));
  EXPECT_EQ(viewer.shown_now, 2);
  EXPECT_EQ(viewer.Landings(), (std::vector<std::int64_t>{0, last, credits, last}));
  ExpectPicturesOf(viewer, reference);

  ScriptedViewer from_farewell;
  from_farewell.when_waited_on = {{Key(PlayerKey::kOther)}};
  EXPECT_EQ(Play(intro::RunIntro, from_farewell, PlayerOptions{{}, map.frames, {}, {}}), 0);
  EXPECT_TRUE(from_farewell.shown.empty());
  EXPECT_EQ(from_farewell.shown_now, 1);
}

// Page Up more than a second into a chapter goes to its start; at its start,
// or within the second after, to the chapter before.
TEST_F(PlayerTest, PageUpGoesToTheChaptersStartFirst) {
  const ShowMap map = Map(intro::RunIntro);
  const std::int64_t picture = map.Find("picture")->frame;
  ScriptedViewer viewer;
  viewer.at_frame[picture + 200] = {Key(PlayerKey::kPause)};
  viewer.when_waited_on = {{Key(PlayerKey::kPreviousChapter)},
                           {Key(PlayerKey::kPreviousChapter)},
                           {Key(PlayerKey::kForward)},
                           {Key(PlayerKey::kPreviousChapter)},
                           {Key(PlayerKey::kStep)},
                           {Key(PlayerKey::kPreviousChapter)},
                           {Key(PlayerKey::kQuit)}};
  EXPECT_EQ(Play(intro::RunIntro, viewer), 0);
  const std::int64_t five = FramesIn(5);
  EXPECT_EQ(viewer.wait_frames, (std::vector<std::int64_t>{picture + 200, picture, 0, five, 0, 1, 0}));
}

// 'o' says where the show is for a moment; 'O' keeps it on screen while
// playing, following the frames, until 'O' again.
TEST_F(PlayerTest, ThePositionForAMomentOrKeptOnScreen) {
  ScriptedViewer viewer;
  viewer.picture_wall_time = std::chrono::nanoseconds(FrameTime(1));  // the wall clock keeps the show's pace
  viewer.at_frame[100] = {Key(PlayerKey::kShowPosition)};
  viewer.at_frame[200] = {Key(PlayerKey::kKeepPosition)};
  viewer.at_frame[450] = {Key(PlayerKey::kKeepPosition)};
  viewer.when_waited_on = {{Key(PlayerKey::kQuit)}};
  EXPECT_EQ(Play(miniintro::RunMiniIntro, viewer), 0);
  const auto said = [&](const std::string& line) {
    return std::ranges::find(viewer.said, line) != viewer.said.end();
  };
  // "0:01.4 / 0:08.9  cards  frame 100"
  const auto position_said = [&](std::int64_t frame) {
    const std::string start = ClockText(FrameTime(frame)) + " / 0:08.9  ";
    const std::string end = "  frame " + std::to_string(frame);
    return std::ranges::any_of(
        viewer.said, [&](const std::string& line) { return line.starts_with(start) && line.ends_with(end); });
  };
  EXPECT_TRUE(position_said(100));
  EXPECT_TRUE(said("position kept on screen (O hides it)"));
  // Once that message has gone, frame after frame.
  for (const std::int64_t frame : {380, 381, 382, 449}) EXPECT_TRUE(position_said(frame)) << frame;
  EXPECT_TRUE(said("position hidden"));
  EXPECT_FALSE(position_said(452));
}

TEST_F(PlayerTest, TheClockShowsTheFrameOnScreenRounded) {
  const std::int64_t from = FrameAt(20'000'000'000);  // --from 20
  ScriptedViewer viewer;
  viewer.at_frame[from] = {Key(PlayerKey::kPause)};
  viewer.when_waited_on = {{Key(PlayerKey::kQuit)}};
  EXPECT_EQ(Play(intro::RunIntro, viewer, PlayerOptions{{}, from, {}, {}}), 0);
  ASSERT_EQ(viewer.wait_overlays.size(), 1u);
  EXPECT_TRUE(viewer.wait_overlays[0][0].starts_with("paused  0:20.0 / 1:32.4  swirl"))
      << viewer.wait_overlays[0][0];
  // And it names the frame.
  EXPECT_TRUE(viewer.wait_overlays[0][0].ends_with("  frame " + std::to_string(from)))
      << viewer.wait_overlays[0][0];
}

TEST_F(PlayerTest, OneSecondThirtySecondsAndTheSpeedBackToOne) {
  const auto reference = Reference(intro::RunIntro);
  const std::int64_t second = FramesIn(1), half_minute = FramesIn(30);
  ScriptedViewer viewer;
  viewer.at_frame[10] = {Key(PlayerKey::kFaster), Key(PlayerKey::kFaster), Key(PlayerKey::kNormalSpeed)};
  viewer.at_frame[100] = {Key(PlayerKey::kForwardLong)};
  viewer.at_frame[100 + half_minute + 50] = {Key(PlayerKey::kBackSecond)};
  viewer.at_frame[100 + half_minute + 80] = {Key(PlayerKey::kForwardSecond)};
  viewer.at_frame[100 + half_minute + 200] = {Key(PlayerKey::kBackLong)};
  viewer.when_waited_on = {{Key(PlayerKey::kOther)}};
  EXPECT_EQ(Play(intro::RunIntro, viewer), 0);
  const std::int64_t far = 100 + half_minute;
  EXPECT_EQ(viewer.Landings(), (std::vector<std::int64_t>{0, far, far + 50 - second, far + 80 + second,
                                                          far + 200 - half_minute}));
  EXPECT_EQ(viewer.speeds.size() >= 3 ? std::vector<double>(viewer.speeds.begin(), viewer.speeds.begin() + 3)
                                      : viewer.speeds,
            (std::vector<double>{2, 4, 1}));
  ExpectPicturesOf(viewer, reference);
}

}  // namespace
}  // namespace platform
