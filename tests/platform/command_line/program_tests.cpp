/*
 * Runs the whole program through RunProgramWith with made-up command lines and tiny shows, and
 * judges it from outside: by its exit code, its trace file and what it prints on standard error.
 * RunProbe serves the shows that need no picture and no chapters; the chapter test builds its own
 * ShowProgram. Code 2 is what a run refused before its show gives, while 3 comes from the Halt in
 * ShowOfEveryEvent, so the two outcomes cannot be confused. Two tests change environment
 * variables, and one of them standard output as well; they put these back before checking what the
 * program said.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/command_line/option_docs.h"
#include "platform/command_line/options.h"
#include "platform/command_line/program.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/chapters.h"
#include "platform/pc/ports.h"
#include "platform/pc/runtime.h"
#include "platform/pc/time_of_day.h"
#include "tests/support/read_file.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

using testing_support::ReadFile;

// A newline at the end of the text adds no empty line, so "a\nb\n" gives two lines, and empty text
// gives none. The exact line counts in the tests rest on this.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Without a space, find gives npos and the whole line comes back.
std::string Kind(const std::string& line) { return line.substr(0, line.find(' ')); }

// The null picture name and empty chapter list leave the command line and the show itself as what
// a test varies.
int RunProbe(std::vector<std::string> args, Show show) {
  return testing_support::RunProgramWith(std::move(args), ShowProgram{"probe", show, nullptr, ""});
}

// The calls stand in the order of the kinds array in TraceHasOneLinePerEventInOrder; adding or
// moving one here means changing that array and its line count too.
void ShowOfEveryEvent() {
  BiosSetVideoMode(VideoMode::kGraphics);
  // However many times the port is polled before the retrace bit shows, the trace is expected to
  // hold a single retrace line.
  while ((InPort(kInputStatusPort) & kStatusVerticalRetrace) == 0) {
  }
  InPort(kKeyboardDataPort);
  GetTime();
  Delay(5);
  Halt(3);
}

// Gives each test a trace path made from its own name, and removes the file afterwards.
class ProgramTest : public ::testing::Test {
 protected:
  // One file per test: ctest runs the tests of this binary in parallel.
  std::string trace_ = ::testing::TempDir() + "program_test_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
  // The result is ignored because many tests write no trace, and then there is nothing to remove.
  void TearDown() override { std::remove(trace_.c_str()); }
};

TEST_F(ProgramTest, TraceHasOneLinePerEventInOrder) {
  // The 3 is the argument of Halt, passed through as the program's exit code.
  EXPECT_EQ(RunProbe({"probe", "--trace", trace_}, ShowOfEveryEvent), 3);
  const auto lines = Lines(ReadFile(trace_));
  // One header and six events. It is an ASSERT because the lines are indexed below, which would
  // run past the end of a shorter vector.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "# probe trace 1");
  const char* kinds[] = {"mode", "retrace", "key", "clock", "delay", "exit"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Kind(lines[i + 1]), kinds[i]) << lines[i + 1];
  // The space at the end of each prefix closes the number: "delay 50 " would not pass for "delay 5
  // ".
  EXPECT_EQ(lines[1].substr(0, 8), "mode 13 ");
  EXPECT_EQ(lines[5].substr(0, 8), "delay 5 ");
  EXPECT_EQ(lines[6].substr(0, 7), "exit 3 ");
  // The mode line shows the blank text screen just before the switch:
  // the CRC of 2000 spaces.
  EXPECT_EQ(lines[1], "mode 13 " + std::string("5516ca2a") + " t=0") << lines[1];
}

TEST_F(ProgramTest, TwoHeadlessRunsGiveTheSameTrace) {
  RunProbe({"probe", "--trace", trace_}, ShowOfEveryEvent);
  const std::string first = ReadFile(trace_);
  // The same path is used again, so the second trace must replace the first: lines added after the
  // old ones would make the texts differ.
  RunProbe({"probe", "--trace", trace_}, ShowOfEveryEvent);
  EXPECT_EQ(ReadFile(trace_), first);
}

TEST_F(ProgramTest, BadArgumentsEndWithCode2BeforeTheShow) {
  // Being static, the flag is used by the lambda without a capture, which keeps the lambda
  // convertible to a plain function pointer.
  static bool show_ran;
  // A static is initialised only once, so it is reset here in case the test is repeated in one
  // process.
  show_ran = false;
  auto show = [] { show_ran = true; };
  // The folder does not exist, so the trace file cannot be created, and that has to be found out
  // before the show starts.
  EXPECT_EQ(RunProbe({"probe", "--trace", "/nonexistent-dir/t.txt"}, show), 2);
  EXPECT_EQ(RunProbe({"probe", "--press-esc", "soon"}, show), 2);
  EXPECT_EQ(RunProbe({"probe", "--headless", "--press-esc"}, show), 2);
  // In turn: an hour past 23, a minute past 59, no seconds, a one-digit hour, a fraction of a
  // second, and letters.
  for (const char* clock : {"24:00:00", "12:60:00", "12:00", "1:00:00", "12:00:00.5", "ab:cd:ef"}) {
    EXPECT_EQ(RunProbe({"probe", "--headless", "--clock", clock}, show), 2) << clock;
  }
  EXPECT_FALSE(show_ran);
}

// A mistyped or misplaced option must not play the show as if it were not
// there: one line naming it, and the option meant when one is close.
TEST_F(ProgramTest, UnknownArgumentsAndRecordingOptionsWithoutARecordingAreRefused) {
  static bool show_ran;
  show_ran = false;
  auto show = [] { show_ran = true; };
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--recrod", "x.mkv"}, "probe: unknown option '--recrod'; did you mean --record? (see --help)"},
      {{"--headless", "--sise", "640x480"},
       "probe: unknown option '--sise'; did you mean --size? (see --help)"},
      {{"-headless"}, "probe: unknown option '-headless'; did you mean --headless? (see --help)"},
      {{"--terminal-rat", "10"},
       "probe: unknown option '--terminal-rat'; did you mean --terminal-rate? (see --help)"},
      {{"--dri", "."}, "probe: unknown option '--dri'; did you mean --dir? (see --help)"},
      {{"--no-such-option"}, "probe: unknown option '--no-such-option' (see --help)"},
      {{"--headless", "x.mkv"}, "probe: unexpected argument 'x.mkv' (see --help)"},
      {{"--size", "640x480"}, "probe: --size applies to a recording: it needs --record FILE (see --help)"},
      {{"--headless", "--hold", "1"},
       "probe: --hold applies to a recording: it needs --record FILE (see --help)"},
      {{"--hold", "-1", "--record", "x.mkv"},
       "probe: --hold needs a number of seconds from 0 to 3600 (see --help)"},
      {{"--hold", "nan", "--record", "x.mkv"},
       "probe: --hold needs a number of seconds from 0 to 3600 (see --help)"},
      {{"--format", "gif"}, "probe: --format applies to a recording: it needs --record FILE (see --help)"},
      {{"--xray"}, "probe: --xray applies to a recording: it needs --record FILE (see --help)"},
      {{"--trace", "t.txt", "--xray"},
       "probe: --xray applies to a recording: it needs --record FILE (see --help)"},
      {{"--record", "x.avi", "--format", "avi"},
       "probe: --format needs mp4, mkv, gif, webm or webp (see --help)"},
      {{"--record", "x.gif", "--format"}, "probe: --format needs mp4, mkv, gif, webm or webp (see --help)"},
      // A device or a pipe has no extension to tell the format.
      {{"--record", "/dev/null"},
       "probe: cannot record to '/dev/null': unknown format (use .mp4, .mkv, .webm, .gif, .webp or a folder "
       "ending in /; for a device or a pipe, --format mp4|mkv|webm|gif|webp)"},
      {{"--record", "x.mp4", "--format", "mkv"},
       "probe: cannot record to 'x.mp4': its name asks for another format than --format"},
      {{"--record", "frames/", "--format", "gif"},
       "probe: cannot record to 'frames/': --format is for a video file, and a folder holds PNG frames"},
      {{"--scaling", "smooth"}, "probe: --scaling needs sharp, nearest or integer (see --help)"},
      {{"--scaling"}, "probe: --scaling needs sharp, nearest or integer (see --help)"},
      {{"--terminal-colours", "8"}, "probe: --terminal-colours needs 24bit, 256 or 16 (see --help)"},
      {{"--terminal-colors", "16"},
       "probe: unknown option '--terminal-colors'; did you mean --terminal-colours? (see --help)"},
      // Nothing is shown headless: what would show it contradicts it.
      {{"--headless", "--window"}, "probe: --headless shows nothing: it takes no --window (see --help)"},
      {{"--fullscreen", "--headless"},
       "probe: --headless shows nothing: it takes no --fullscreen (see --help)"},
      {{"--headless", "--scale", "2"}, "probe: --headless shows nothing: it takes no --scale (see --help)"},
      {{"--headless", "--scaling", "nearest"},
       "probe: --headless shows nothing: it takes no --scaling (see --help)"},
      {{"--integer-scale", "--headless"},
       "probe: --headless shows nothing: it takes no --integer-scale (see --help)"},
      {{"--headless", "--loop"}, "probe: --headless shows nothing: it takes no --loop (see --help)"},
      {{"--terminal", "--headless", "--record", "x.mkv"},
       "probe: --headless shows nothing: it takes no --terminal (see --help)"},
      {{"--loop", "--record", "x.mkv"},
       "probe: --loop plays without end: a recording needs an end, so it takes no --loop (see --help)"},
  };
  // The table leaves out the program name, which is put in front here as the first argument.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"probe"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ::testing::internal::CaptureStderr();
    const int code = RunProbe(args, show);
    // The whole text is compared, so a second line or a missing newline fails as surely as a wrong
    // word.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line + "\n") << c.args[0];
    EXPECT_EQ(code, 2) << c.args[0];
  }
  // One check after the loop is enough: nothing sets the flag back to false, so a show started by
  // any of the cases is still seen here.
  EXPECT_FALSE(show_ran);
}

// The chapter begun here has the name given in the chapter list of the ShowProgram below; the two
// are to be changed together.
void ShowOfOneChapter() {
  BeginChapter("starfield");
  Delay(50);
}

// A mistyped chapter is met as a mistyped option is; the line about a
// missing picture comes after it.
TEST_F(ProgramTest, AChapterTypoNamesTheNearestChapterBeforeTheMissingPicturesLine) {
  // Nothing is put in this folder, so kuva1.pcx is missing and both complaints are due in the same
  // run.
  const testing_support::ScratchFolder folder("chapter_typo");
  const struct {
    const char* from;
    std::string line;
  } cases[] = {
      {"starfeild",
       "probe: --from 'starfeild' is neither a time nor a chapter; did you mean starfield? (chapters: "
       "starfield)"},
      {"stars", "probe: --from 'stars' is neither a time nor a chapter (chapters: starfield)"},
  };
  // "starfeild" only swaps two letters of starfield and gets a suggestion; "stars" shares just its
  // first four letters and gets the list of chapters alone.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"probe", "--headless", "--dir", folder.path(), "--from", c.from};
    ::testing::internal::CaptureStderr();
    const int code = testing_support::RunProgramWith(
        args, ShowProgram{"probe", ShowOfOneChapter, "kuva1.pcx", "starfield"});
    const auto lines = Lines(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(code, 2) << c.from;
    ASSERT_EQ(lines.size(), 2u) << c.from;
    EXPECT_EQ(lines[0], c.line);
    // Only the start is compared, as the line goes on after these words.
    EXPECT_TRUE(lines[1].starts_with("probe: kuva1.pcx was not found in the current folder")) << lines[1];
  }
}

// Code 3 shows that the run got as far as the show's Halt; a refused format would give 2.
TEST_F(ProgramTest, ADeviceIsRecordedInTheFormatAsked) {
  for (const char* format : {"mp4", "mkv", "gif", "webm", "webp"}) {
    EXPECT_EQ(RunProbe({"probe", "--headless", "--hold", "0", "--record", "/dev/null", "--format", format},
                       ShowOfEveryEvent),
              3)
        << format;
  }
}

// A terminal that cannot show the show is said in one line, whether asked
// for or fallen back to for want of a display.
TEST_F(ProgramTest, ADumbTerminalIsRefusedInOneLine) {
  // TERM is listed so that its old value is saved before it is set to dumb. The others go so that
  // no display is found and the second run has to fall back to the terminal.
  const char* const names[] = {"TERM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : names) {
    // The value is copied into a string before unsetenv, since the pointer from getenv may not
    // outlive the change. A variable that was not set is not saved, and so stays unset at the end.
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    unsetenv(name);
  }
  setenv("TERM", "dumb", 1);
  ::testing::internal::CaptureStderr();
  const int asked = RunProbe({"probe", "--terminal"}, [] {});
  const std::string said_asked = ::testing::internal::GetCapturedStderr();

  // Standard output on a terminal of its own, for the fallback.
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  // The other side of the pseudo-terminal can be opened by its name only after grantpt and
  // unlockpt. O_NOCTTY keeps either side from becoming the controlling terminal of the process.
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const int shown = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(shown, 0);
  // Text still in the stdio buffer has to leave first, or it would come out on the pseudo-terminal
  // after dup2.
  std::fflush(stdout);
  const int kept_stdout = dup(STDOUT_FILENO);
  dup2(shown, STDOUT_FILENO);
  ::testing::internal::CaptureStderr();
  const int fallen_back = RunProbe({"probe"}, [] {});
  const std::string said_fallen_back = ::testing::internal::GetCapturedStderr();
  // Standard output is restored before the checks below, so that their failure messages reach the
  // real one.
  dup2(kept_stdout, STDOUT_FILENO);
  for (const int fd : {kept_stdout, shown, terminal}) close(fd);

  // If TERM was not set at the start, saved has no entry for it, and without this line "dumb"
  // would stay for later tests.
  unsetenv("TERM");
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(
      said_asked,
      "probe: --terminal needs a terminal that moves its cursor and shows colours; TERM=dumb says this one "
      "cannot\n");
  EXPECT_EQ(fallen_back, 2);
  EXPECT_EQ(said_fallen_back.find("probe: no display to open a window on ("), 0u) << said_fallen_back;
  EXPECT_NE(said_fallen_back.find("), and TERM=dumb says this terminal cannot show the show;"),
            std::string::npos)
      << said_fallen_back;
  // The first newline is also the last character, so there is exactly one line. Empty text would
  // pass here, npos being equal to 0 - 1, but not the check of the opening words above.
  EXPECT_EQ(said_fallen_back.find('\n'), said_fallen_back.size() - 1) << said_fallen_back;
}

// Every option --help lists is one a slip of the fingers is led back to.
TEST_F(ProgramTest, EachListedOptionIsSuggestedForItsTypo) {
  const std::string usage = UsageText("probe", "");
  // Takes names that follow a newline and exactly two spaces; the capture ends at the first
  // character that is neither a small letter nor a hyphen.
  const std::regex listed(R"(\n  (--[a-z-]+))");
  int options = 0;
  for (std::sregex_iterator it(usage.begin(), usage.end(), listed), end; it != end; ++it, ++options) {
    const std::string name = (*it)[1];
    ::testing::internal::CaptureStderr();
    // The typo is the name without its last letter, as --trac for --trace. A new option whose
    // shortened name is itself an option would break this test.
    EXPECT_EQ(RunProbe({"probe", name.substr(0, name.size() - 1)}, [] {}), 2) << name;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("did you mean " + name + "?"), std::string::npos) << said;
  }
  // Guards against a change in the layout of the help: if the pattern matched nothing, the loop
  // would check nothing and the test would still pass.
  EXPECT_GE(options, 10);
}

// With no display, the video drivers SDL probes must not add lines of their
// own (Wayland's client library complains of XDG_RUNTIME_DIR) before ours.
TEST_F(ProgramTest, WithoutADisplayStderrHoldsOnlyOurLine) {
  if (isatty(STDOUT_FILENO)) GTEST_SKIP() << "standard output is a terminal, which the program would play in";
  const char* const names[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : names) {
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    unsetenv(name);
  }
  ::testing::internal::CaptureStderr();
  const int code = RunProbe({"probe"}, [] {});
  const std::string said = ::testing::internal::GetCapturedStderr();
  // These variables were only unset, never given new values, so setting the saved ones again
  // restores them all.
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(said.find("probe: no display to open a window on"), 0u) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

}  // namespace
}  // namespace platform
