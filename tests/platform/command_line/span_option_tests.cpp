// --from, --to and --help as a person meets them: the program itself, run
// with a bad span, says what is wrong in one line and starts nothing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"

namespace {

using testing_support::ReadFile;

namespace fs = std::filesystem;

class SpanOptionTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = scratch_.path(); }

  // Runs miniintro headless with `args` in the test's folder; its exit code.
  int Run(const std::string& args) {
    // The shell splits `args` into words, so "--from 5 --to 4" arrives as four arguments. With &&
    // the program does not start if cd fails, and relative names such as clip.mkv fall inside the
    // test's folder.
    const std::string command =
        "cd " + dir_.string() + " && " MINIINTRO_PROGRAM " --headless " + args + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not an exit code. A shell that ended in another way gives
    // -1, which equals none of the codes the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Out() and Err() show the latest Run only: its > and 2> empty both files first. Read them
  // before the next Run.
  std::string Out() { return ReadFile(dir_ / "out.txt"); }
  std::string Err() { return ReadFile(dir_ / "err.txt"); }

  testing_support::ScratchFolder scratch_{"span"};
  fs::path dir_;
};

// The tail of the refusals about a span; the --dir and --trace refusals come without it.
constexpr const char* kChapters = "(chapters: cards, noise, pattern, greetings)";

TEST_F(SpanOptionTest, ASpanThatNamesNoPartOfTheShowIsRefusedInOneLine) {
  const struct {
    const char* args;
    const char* says;
  } kCases[] = {
      {"--from nowhere", "miniintro: --from 'nowhere' is neither a time nor a chapter "},
      {"--to patern", "miniintro: --to 'patern' is neither a time nor a chapter; did you mean pattern? "},
      {"--to 1:5", "miniintro: --to '1:5' is neither a time nor a chapter "},
      {"--from 5 --to 4", "miniintro: --to '4' is not after --from '5' "},
      {"--from pattern --to noise", "miniintro: --to 'noise' is not after --from 'pattern' "},
      {"--from 0:20", "miniintro: --from '0:20' is past the end, at 0:08.86 "},
      {"--from 86401", "miniintro: --from '86401' is past the end, at 0:08.86 "},
      // Before the end rounded to the tenth (0:08.9), after the last frame's
      // start: the end is said as no later than the time refused.
      {"--from 8.87", "miniintro: --from '8.87' is past the end, at 0:08.86 "},
      {"--to 0", "miniintro: --to '0' is not after the show's start "},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Run(c.args), 2) << c.args;
    EXPECT_EQ(Err(), std::string(c.says) + kChapters + "\n") << c.args;
    EXPECT_EQ(Out(), "") << c.args;
  }
}

// A value of any length is said in one short line: its start and its end.
TEST_F(SpanOptionTest, ALongValueIsShortenedInTheMiddle) {
  const std::string value = std::string(500, 'a') + std::string(500, 'z');
  // 1000 characters come out as 38 + 3 + 38 = 79 between the quotes. The letters change from a to
  // z halfway, so the test can tell the value's start from its end.
  const std::string shown = "'" + std::string(38, 'a') + "..." + std::string(38, 'z') + "'";
  for (const std::string option : {"--from", "--to"}) {
    EXPECT_EQ(Run(option + " " + value), 2);
    EXPECT_EQ(Err(),
              "miniintro: " + option + " " + shown + " is neither a time nor a chapter " + kChapters + "\n");
  }
  // A folder's name is shortened by the same measure, though the option has nothing to do with the
  // span.
  EXPECT_EQ(Run("--dir " + value), 2);
  EXPECT_EQ(Err(), "miniintro: --dir " + shown + " is not a folder\n");
}

// Any time past the end ends the show at its end, as the end itself does.
TEST_F(SpanOptionTest, AnyTimePastTheEndIsTheEnd) {
  // 86401 is refused for --from in the table above but accepted here: a start past the end leaves
  // nothing to show, an end past it still leaves the show.
  for (const char* to : {"8.9", "86400", "86401", "99999999999", "100000:00"}) {
    EXPECT_EQ(Run(std::string("--to ") + to), 0) << to;
    EXPECT_EQ(Err(), "") << to;
  }
}

TEST_F(SpanOptionTest, NothingIsLeftBehindByARefusedSpan) {
  // Each line pairs an output file with a span that must be refused; a file opened before the span
  // is checked would stay in the folder.
  for (const char* args : {"--record clip.mkv --from nowhere", "--trace show.trace --from 1",
                           "--trace show.trace --to noise", "--record frames/ --from 4 --to 3"}) {
    EXPECT_EQ(Run(args), 2) << args;
    const std::string said = Err();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      // The shell's redirections make these two files. The folder is not emptied between the
      // rounds, so anything left by one round is met again in the later ones.
      EXPECT_TRUE(name == "out.txt" || name == "err.txt") << args << " left " << name;
    }
  }
  // Run again for the exact words, as the loop only counts lines. Here --from 1 is a good time by
  // itself; it is the pairing with --trace that is refused.
  Run("--trace show.trace --from 1");
  EXPECT_EQ(
      Err(),
      "miniintro: --trace covers one whole run from power-on: it takes no --from or --to (see --help)\n");
}

TEST_F(SpanOptionTest, HelpListsThePlayersKeysAndTheChapters) {
  EXPECT_EQ(Run("--help"), 0);
  const std::string help = Out();
  // Each piece is looked for anywhere in the help, in no order. The line end after "greetings"
  // makes sure that no further chapter follows it.
  for (const char* line :
       {"  --from TIME", "  --to TIME", "  --loop", "Space", "PgDn PgUp", "F1 ?", "Up Down", "Home End",
        "] [ Bksp", "r l", "F1 ? q", "F12 s Ctrl+R", ". ,", "Chapters: cards, noise, pattern, greetings\n"}) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
}

}  // namespace
