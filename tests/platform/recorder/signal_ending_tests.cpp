// A headless recording of miniintro, run as its own process and ended from
// outside at random moments: by SIGKILL, which nothing can catch, and by the
// four signals that end a program, early and late.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/recorder/decoded_video.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

using testing_support::ReadFile;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kOld = "the recording before this run\n";

class SignalEndingTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = scratch_.path() + "/"; }

  // miniintro recording `name` in the test's folder, with nothing on its
  // standard streams and no core file.
  pid_t Start(const std::string& name, const char* size = "320x240", const char* hold = "3") {
    return StartWith({"--headless", "--record", name, "--size", size, "--hold", hold});
  }

  // miniintro with `options` in the test's folder, as Start; in a session
  // of its own, without a terminal, when `own_session`.
  pid_t StartWith(std::vector<std::string> options, bool own_session = false) {
    options.insert(options.begin(), MINIINTRO_PROGRAM);
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_RDWR);
      for (const int fd : {0, 1, 2}) dup2(null, fd);
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      if (chdir(dir_.c_str()) != 0 || (own_session && setsid() < 0)) _exit(127);
      std::vector<char*> argv;
      for (std::string& option : options) argv.push_back(option.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }

  static int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }

  // The partial file of the run `pid` for `name`.
  std::string PartialOf(pid_t pid, const std::string& name) const {
    const auto dot = name.rfind('.');
    return dir_ + name.substr(0, dot) + ".partial-" + std::to_string(pid) + name.substr(dot);
  }

  // Waits until the run has written `bytes` of its recording; false if it
  // ended first.
  bool WaitForBytes(pid_t pid, const std::string& name, std::uintmax_t bytes) const {
    std::error_code ignored;
    while (fs::file_size(PartialOf(pid, name), ignored) < bytes || ignored) {
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    return names;
  }

  testing_support::ScratchFolder scratch_{"signal_ending"};
  std::string dir_;
};

// What a recording holds when its trailer was written: every format's own.
void ExpectComplete(const std::string& path) {
  std::string error;
  EXPECT_GE(testing::DecodeVideo(path, &error).frames.size(), 1u) << path << ": " << error;
  const std::string bytes = ReadFile(path);
  if (path.ends_with(".mkv") || path.ends_with(".webm")) {
    EXPECT_NE(bytes.find("\x1c\x53\xbb\x6b"), std::string::npos) << "no index at the end of " << path;
  } else {
    EXPECT_NE(bytes.find("mfra"), std::string::npos) << "no fragment index at the end of " << path;
  }
}

class KillTest : public SignalEndingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KillTest, AtAnyMomentLeavesTheOldFileAndAPartialFileNamedSo) {
  const std::string name = GetParam();
  std::mt19937 random(15);
  std::uniform_int_distribution<int> delay_ms(0, 900);
  for (int run = 0; run < 8; ++run) {
    std::ofstream(dir_ + name) << kOld;
    const int delay = delay_ms(random);
    const pid_t pid = Start(name);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    kill(pid, SIGKILL);
    const int status = Wait(pid);
    SCOPED_TRACE("SIGKILL after " + std::to_string(delay) + " ms");
    if (WIFEXITED(status)) {
      // The run was over before the kill: the new recording is in place.
      EXPECT_EQ(WEXITSTATUS(status), 0);
      ExpectComplete(dir_ + name);
      continue;
    }
    // Killed: the name holds the old file, or the whole new one when the kill
    // came after the recording was moved into place, as the run was ending.
    if (ReadFile(dir_ + name) != kOld) ExpectComplete(dir_ + name);
    for (const std::string& left : Names()) {
      if (left == name) continue;
      EXPECT_EQ(dir_ + left, PartialOf(pid, name));
      fs::remove(dir_ + left);
    }
  }
}

TEST_P(KillTest, LeavesAPartialFileThatPlaysUpToWhereItGot) {
  const std::string name = GetParam();
  const pid_t pid = Start(name);
  ASSERT_TRUE(WaitForBytes(pid, name, 256 * 1024)) << "the run ended before it was killed";
  kill(pid, SIGKILL);
  Wait(pid);
  std::string error;
  const auto video = testing::DecodeVideo(PartialOf(pid, name), &error);
  EXPECT_GE(video.frames.size(), 10u) << error;
  EXPECT_FALSE(fs::exists(dir_ + name));
}

INSTANTIATE_TEST_SUITE_P(Formats, KillTest, ::testing::Values("show.mkv", "show.mp4", "show.webm"),
                         [](const auto& info) {
                           return fs::path(info.param).extension().string().substr(1);
                         });

// Every file of a folder of frames by name, with its bytes.
std::string FolderBytes(const std::string& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::string bytes;
  for (const auto& file : files) bytes += file.filename().string() + "\n" + ReadFile(file);
  return bytes;
}

// A folder of frames killed at any moment holds the old recording whole, or
// (killed as it ended) the new one; the next run removes what the killed one
// left beside it.
TEST_F(SignalEndingTest, AFolderOfFramesKilledAtAnyMomentHoldsOneWholeRecording) {
  ASSERT_EQ(Wait(Start("new/")), 0);
  const std::string whole_new = FolderBytes(dir_ + "new");
  ASSERT_EQ(Wait(Start("frames/", "64x48", "0")), 0);
  const std::string old = FolderBytes(dir_ + "frames");
  std::mt19937 random(16);
  std::uniform_int_distribution<int> delay_ms(0, 900);
  for (int run = 0; run < 8; ++run) {
    const int delay = delay_ms(random);
    const pid_t pid = Start("frames/");
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    kill(pid, SIGKILL);
    const int status = Wait(pid);
    SCOPED_TRACE("SIGKILL after " + std::to_string(delay) + " ms");
    const std::string held = FolderBytes(dir_ + "frames");
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_TRUE(held == whole_new) << "the run ended, and the folder is not its recording";
    } else {
      EXPECT_TRUE(held == old || held == whole_new) << "the folder holds neither recording whole";
    }
    // What the run left is beside the folder, under the run's name.
    for (const std::string& left : Names()) {
      if (left != "frames" && left != "new") {
        EXPECT_EQ(left, "frames.partial-" + std::to_string(pid));
      }
    }
    // The next run, whole, replaces the folder and removes what was left.
    ASSERT_EQ(Wait(Start("frames/", "64x48", "0")), 0);
    EXPECT_TRUE(FolderBytes(dir_ + "frames") == old);
    EXPECT_EQ(Names().size(), 2u);
  }
}

// Two runs into one folder at once, of different lengths and sizes: the
// folder ends as one of them recorded it, all of it.
TEST_F(SignalEndingTest, TwoRunsIntoOneFolderAtOnceLeaveOneWholeRecording) {
  struct Run {
    const char* size;
    const char* hold;
  };
  const Run longer{"320x240", "3"}, shorter{"256x192", "0"};
  ASSERT_EQ(Wait(Start("longer/", longer.size, longer.hold)), 0);
  ASSERT_EQ(Wait(Start("shorter/", shorter.size, shorter.hold)), 0);
  const std::string whole_longer = FolderBytes(dir_ + "longer"),
                    whole_shorter = FolderBytes(dir_ + "shorter");
  for (int round = 0; round < 4; ++round) {
    const Run& one = round % 2 == 0 ? longer : shorter;
    const Run& other = round % 2 == 0 ? shorter : longer;
    const pid_t first = Start("frames/", one.size, one.hold);
    const pid_t second = Start("frames/", other.size, other.hold);
    EXPECT_EQ(Wait(first), 0);
    EXPECT_EQ(Wait(second), 0);
    const std::string held = FolderBytes(dir_ + "frames");
    EXPECT_TRUE(held == whole_longer || held == whole_shorter)
        << "round " << round << ": frames of both, or lost";
    EXPECT_EQ(Names().size(), 3u) << "round " << round;
  }
}

struct SignalCase {
  const char* label;
  int signal;
  bool early;  // within the first 60 ms, else once frames are being written
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.label; }

class EndSignalTest : public SignalEndingTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(EndSignalTest, EndsTheShowWithACompleteFile) {
  const SignalCase& c = GetParam();
  std::mt19937 random(c.signal);
  for (const std::string name : {"show.mkv", "show.mp4"}) {
    std::ofstream(dir_ + name) << kOld;
    const pid_t pid = Start(name);
    if (c.early) {
      std::this_thread::sleep_for(
          std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 60)(random)));
    } else {
      ASSERT_TRUE(WaitForBytes(pid, name, 64 * 1024)) << "the run ended before the signal";
    }
    kill(pid, c.signal);
    const int status = Wait(pid);
    if (WIFSIGNALED(status)) {
      // Only before the handlers are in place, which is before any file is made.
      EXPECT_TRUE(c.early) << name;
      EXPECT_EQ(WTERMSIG(status), c.signal) << name;
      EXPECT_EQ(ReadFile(dir_ + name), kOld) << name;
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << name;
      ExpectComplete(dir_ + name);
    }
    EXPECT_EQ(Names().size(), 1u) << "a partial file was left beside " << name;
    fs::remove(dir_ + name);
  }
}

// A pipe with no reader yet keeps the run waiting as it opens the pipe: a
// signal then ends it as a signal ends a show, with nothing made.
TEST_F(SignalEndingTest, ASignalEndsTheWaitForAPipesReader) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    ASSERT_EQ(mkfifo((dir_ + "pipe").c_str(), 0600), 0);
    const pid_t pid = StartWith({"--headless", "--record", "pipe", "--format", "mkv"});
    // The kernel's word for a pipe's opener waiting for the other end.
    const std::string waiting_in = "/proc/" + std::to_string(pid) + "/wchan";
    while (ReadFile(waiting_in) != "wait_for_partner") {
      int status;
      ASSERT_NE(waitpid(pid, &status, WNOHANG), pid) << "the run ended before it waited";
      std::this_thread::sleep_for(1ms);
    }
    kill(pid, signal);
    const int status = Wait(pid);
    ASSERT_TRUE(WIFEXITED(status)) << signal;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_EQ(Names(), std::vector<std::string>{"pipe"});
    fs::remove(dir_ + "pipe");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndSignalTest,
    ::testing::Values(SignalCase{"HupEarly", SIGHUP, true}, SignalCase{"HupLate", SIGHUP, false},
                      SignalCase{"QuitEarly", SIGQUIT, true}, SignalCase{"QuitLate", SIGQUIT, false},
                      SignalCase{"TermEarly", SIGTERM, true}, SignalCase{"TermLate", SIGTERM, false},
                      SignalCase{"IntEarly", SIGINT, true}, SignalCase{"IntLate", SIGINT, false}),
    [](const auto& info) { return std::string(info.param.label); });

// The device that is a process's own terminal cannot be opened without one:
// refused as an output that cannot be written, before the show.
TEST_F(SignalEndingTest, TheOwnTerminalWithoutOneIsRefusedBeforeTheShow) {
  const pid_t pid = StartWith({"--headless", "--record", "/dev/tty", "--format", "mkv"}, true);
  const int status = Wait(pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace platform
