// What a run does to the files its --trace and --record name: a table of
// what can be there (a file, a link, a device, a pipe, a full disk, a folder
// that cannot be written, the other output under another name) against every
// kind of output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/command_line/program.h"
#include "platform/host_support/output_file.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/clock.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/runtime.h"
#include "platform/pc/vga_timing.h"
#include "tests/platform/recorder/decoded_video.h"
#include "tests/support/read_file.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

using testing_support::ReadFile;

namespace fs = std::filesystem;

constexpr const char* kPrecious = "precious: not to be lost\n";

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path) << bytes; }

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Noise, new every 50 ms of virtual time, with a trace line for every
// millisecond of it: more than a small disk holds in every format.
void NoisyShow() {
  BiosSetVideoMode(VideoMode::kGraphics);
  for (int picture = 0; picture < 25; ++picture) {
    for (std::uint32_t offset = 0; offset < 64000; ++offset) {
      WriteDisplay(static_cast<std::uint16_t>(offset), static_cast<std::uint8_t>(NextRandomSeed() >> 24));
    }
    for (int ms = 0; ms < 50; ++ms) Delay(1);
  }
}

int RunNoisy(std::vector<std::string> args) {
  args.insert(args.begin(), "probe");
  return testing_support::RunProgramWith(args, ShowProgram{"probe", NoisyShow, nullptr, ""});
}

struct Output {
  const char* label;
  const char* option;
  const char* name;
};

const Output kOutputs[] = {{"Trace", "--trace", "show.txt"},  {"Mkv", "--record", "show.mkv"},
                           {"Mp4", "--record", "show.mp4"},   {"Gif", "--record", "show.gif"},
                           {"Webm", "--record", "show.webm"}, {"Webp", "--record", "show.webp"}};

// Whether `path` holds a whole output of its kind.
void ExpectComplete(const Output& output, const std::string& path) {
  if (std::string(output.option) == "--trace") {
    const std::string trace = ReadFile(path);
    EXPECT_EQ(trace.rfind("# probe trace 1\n", 0), 0u) << path;
    EXPECT_NE(trace.find("\nexit 0 "), std::string::npos) << path;
    return;
  }
  std::string error;
  EXPECT_GE(testing::DecodeVideo(path, &error).frames.size(), 20u) << path << ": " << error;
}

// A folder of its own for each case, with a file system mounted on it when the
// case needs one (only root may mount; others skip those cases).
class OutputSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = scratch_.path() + "/"; }
  void TearDown() override {
    if (reader_.joinable()) reader_.join();
    for (const auto& mounted : mounted_) umount(mounted.c_str());
    chmod(dir_.c_str(), 0700);
    for (const auto& entry : fs::directory_iterator(dir_)) chmod(entry.path().c_str(), 0700);
  }

  // A file system of its own on `folder`, small or read-only.
 public:
  bool Mount(const std::string& folder, const char* options, unsigned long flags) {
    fs::create_directory(folder);
    if (mount("tmpfs", folder.c_str(), "tmpfs", flags, options) != 0) return false;
    mounted_.push_back(folder);
    return true;
  }

  // A pipe at `path` whose reader takes the first bytes written and goes
  // away. The pipe holds one page, so that a writer of more is left with
  // bytes the reader will never take.
  bool PipeWhoseReaderGoesAway(const std::string& path) {
    if (mkfifo(path.c_str(), 0666) != 0) return false;
    // Open at once, without waiting for the writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    fcntl(fd, F_SETPIPE_SZ, 4096);
    reader_ = std::thread([fd] {
      // A pipe that no writer has opened yet is not ready: the wait is for the
      // first bytes.
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 60'000) > 0) {
        char bytes[1000];
        (void)!read(fd, bytes, sizeof bytes);
      }
      close(fd);
    });
    return true;
  }

 protected:
  testing_support::ScratchFolder scratch_{"output_safety"};
  std::string dir_;
  std::vector<std::string> mounted_;
  std::thread reader_;
};

struct SafetyCase {
  const char* label;
  // Makes what is at the name before the run; returns the path to give, or ""
  // when the machine cannot make it (the case is skipped).
  std::function<std::string(OutputSafetyTest&, const std::string& dir, const std::string& name)> prepare;
  // Options besides the output's own, with DIR standing for the case's
  // folder, NAME for the output's name and OTHER for the other output's
  // option (--record beside a trace, --trace beside a recording).
  std::vector<std::string> other_options;
  int exit_code;
  std::function<void(const Output&, const std::string& dir, const std::string& path)> check;
  // What the one line of a failed run says, besides the file's name.
  const char* says = "";
};

// Another output that cannot be written: the run must not start.
const std::vector<std::string> kUnstartable = {"--record", "DIR/show.avi"};

void ExpectPrecious(const std::string& path) { EXPECT_EQ(ReadFile(path), kPrecious) << path; }

void ExpectOnly(const std::string& folder, std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  EXPECT_EQ(Names(folder), names) << folder;
}

std::string Name(const std::string& path) { return fs::path(path).filename().string(); }

// The name's file holds the precious bytes, and a folder beside it another
// way to name it.
std::string PreciousBesideASubfolder(const std::string& dir, const std::string& name) {
  WriteBytes(dir + name, kPrecious);
  fs::create_directory(dir + "sub");
  return dir + name;
}

// The same file under another name for the other output: refused before
// anything is opened, whatever the name's text.
void ExpectTheOtherNameRefused(const Output&, const std::string& dir, const std::string& path) {
  ExpectPrecious(path);
  ExpectOnly(dir, {Name(path), "sub"});
}

constexpr const char* kNamesOfTheirOwn = "the trace and the recording need names of their own";

const SafetyCase kCases[] = {
    {"NothingThere",
     [](auto&, const std::string& dir, const std::string& name) { return dir + name; },
     {},
     0,
     [](const Output& output, const std::string& dir, const std::string& path) {
       ExpectComplete(output, path);
       ExpectOnly(dir, {Name(path)});
     }},
    {"ExistingFileIsReplacedWhole",
     [](auto&, const std::string& dir, const std::string& name) {
       WriteBytes(dir + name, kPrecious);
       return dir + name;
     },
     {},
     0,
     [](const Output& output, const std::string& dir, const std::string& path) {
       ExpectComplete(output, path);
       ExpectOnly(dir, {Name(path)});
     }},
    {"ExistingFileStaysWhenTheRunCannotStart",
     [](auto&, const std::string& dir, const std::string& name) {
       WriteBytes(dir + name, kPrecious);
       return dir + name;
     },
     {"--trace", "DIR/missing/t.txt"},
     2,
     [](const Output&, const std::string& dir, const std::string& path) {
       ExpectPrecious(path);
       ExpectOnly(dir, {Name(path)});
     }},
    {"ReadOnlyFileIsRefused",
     [](auto&, const std::string& dir, const std::string& name) {
       WriteBytes(dir + name, kPrecious);
       chmod((dir + name).c_str(), 0444);
       // Root may write anything.
       return geteuid() == 0 ? "" : dir + name;
     },
     {},
     2,
     [](const Output&, const std::string& dir, const std::string& path) {
       ExpectPrecious(path);
       ExpectOnly(dir, {Name(path)});
     }},
    {"SymbolicLinkToAFileIsRefused",
     [](auto&, const std::string& dir, const std::string& name) {
       WriteBytes(dir + "target", kPrecious);
       fs::create_symlink("target", dir + name);
       return dir + name;
     },
     {},
     2,
     [](const Output&, const std::string& dir, const std::string& path) {
       EXPECT_TRUE(fs::is_symlink(path));
       ExpectPrecious(dir + "target");
       ExpectOnly(dir, {Name(path), "target"});
     }},
    {"SymbolicLinkToTheNullDeviceIsWrittenThrough",
     [](auto&, const std::string& dir, const std::string& name) {
       fs::create_symlink("/dev/null", dir + name);
       return dir + name;
     },
     {},
     0,
     [](const Output&, const std::string& dir, const std::string& path) {
       EXPECT_TRUE(fs::is_symlink(path));
       EXPECT_TRUE(fs::is_character_file("/dev/null"));
       ExpectOnly(dir, {Name(path)});
     }},
    {"DeviceNodeStaysWhenTheRunCannotStart",
     [](auto&, const std::string& dir, const std::string& name) -> std::string {
       // A null device of our own: only root may make one.
       if (mknod((dir + name).c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return "";
       return dir + name;
     },
     kUnstartable, 2,
     [](const Output&, const std::string& dir, const std::string& path) {
       EXPECT_TRUE(fs::is_character_file(path));
       ExpectOnly(dir, {Name(path)});
     }},
    {"DeviceNodeIsWrittenInPlace",
     [](auto&, const std::string& dir, const std::string& name) -> std::string {
       if (mknod((dir + name).c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return "";
       return dir + name;
     },
     {},
     0,
     [](const Output&, const std::string& dir, const std::string& path) {
       EXPECT_TRUE(fs::is_character_file(path));
       ExpectOnly(dir, {Name(path)});
     }},
    {"PipeStaysWhenTheRunCannotStart",
     [](auto&, const std::string& dir, const std::string& name) {
       mkfifo((dir + name).c_str(), 0666);
       return dir + name;
     },
     kUnstartable, 2,
     [](const Output&, const std::string& dir, const std::string& path) {
       EXPECT_TRUE(fs::is_fifo(path));
       ExpectOnly(dir, {Name(path)});
     }},
    {"FolderIsRefused",
     [](auto&, const std::string& dir, const std::string& name) {
       fs::create_directory(dir + name);
       WriteBytes(dir + name + "/inside", kPrecious);
       return dir + name;
     },
     {},
     2,
     [](const Output&, const std::string& dir, const std::string& path) {
       ExpectPrecious(path + "/inside");
       ExpectOnly(dir, {Name(path)});
     }},
    {"FullDeviceIsAFailedWrite",
     [](auto&, const std::string& dir, const std::string& name) {
       fs::create_symlink("/dev/full", dir + name);
       return dir + name;
     },
     {},
     kOutputFailedExitCode,
     [](const Output&, const std::string& dir, const std::string& path) {
       EXPECT_TRUE(fs::is_symlink(path));
       ExpectOnly(dir, {Name(path)});
     }},
    {"FullDiskKeepsTheOldFile",
     [](OutputSafetyTest& test, const std::string& dir, const std::string& name) -> std::string {
       if (!test.Mount(dir + "small", "size=16k", 0)) return "";
       WriteBytes(dir + "small/" + name, kPrecious);
       return dir + "small/" + name;
     },
     {},
     kOutputFailedExitCode,
     [](const Output&, const std::string& dir, const std::string& path) {
       ExpectPrecious(path);
       ExpectOnly(dir + "small", {Name(path)});
     }},
    {"UnwritableFolderIsRefused",
     [](OutputSafetyTest& test, const std::string& dir, const std::string& name) -> std::string {
       const std::string folder = dir + "locked";
       if (geteuid() == 0) {
         if (!test.Mount(folder, "", MS_RDONLY)) return "";
       } else {
         fs::create_directory(folder);
         chmod(folder.c_str(), 0555);
       }
       return folder + "/" + name;
     },
     {},
     2,
     [](const Output&, const std::string& dir, const std::string&) { ExpectOnly(dir + "locked", {}); }},
    {"PipeWhoseReaderGoesAwayIsAFailedWrite",
     [](OutputSafetyTest& test, const std::string& dir, const std::string& name) {
       return test.PipeWhoseReaderGoesAway(dir + name) ? dir + name : "";
     },
     {},
     kOutputFailedExitCode,
     [](const Output&, const std::string& dir, const std::string& path) {
       EXPECT_TRUE(fs::is_fifo(path));
       ExpectOnly(dir, {Name(path)});
     },
     "Broken pipe"},
    {"ReplacedFileKeepsItsModeAndOwner",
     [](auto&, const std::string& dir, const std::string& name) {
       WriteBytes(dir + name, kPrecious);
       chmod((dir + name).c_str(), 0600);
       // Only root may give a file to someone else.
       if (geteuid() == 0 && chown((dir + name).c_str(), 4242, 4343) != 0) return std::string();
       return dir + name;
     },
     {},
     0,
     [](const Output& output, const std::string& dir, const std::string& path) {
       ExpectComplete(output, path);
       ExpectOnly(dir, {Name(path)});
       struct stat status {};
       ASSERT_EQ(stat(path.c_str(), &status), 0);
       EXPECT_EQ(status.st_mode & 07777, 0600u);
       if (geteuid() == 0) {
         EXPECT_EQ(status.st_uid, 4242u);
         EXPECT_EQ(status.st_gid, 4343u);
       }
     }},
    {"TheOtherOutputThroughDotDotIsRefused",
     [](auto&, const std::string& dir, const std::string& name) {
       return PreciousBesideASubfolder(dir, name);
     },
     {"OTHER", "DIR/sub/../NAME"},
     2,
     ExpectTheOtherNameRefused,
     kNamesOfTheirOwn},
    {"TheOtherOutputThroughALinkedFolderIsRefused",
     [](auto&, const std::string& dir, const std::string& name) {
       const std::string path = PreciousBesideASubfolder(dir, name);
       fs::create_directory_symlink(dir, dir + "sub/alias");
       return path;
     },
     {"OTHER", "DIR/sub/alias/./NAME"},
     2,
     ExpectTheOtherNameRefused,
     kNamesOfTheirOwn},
};

void PrintTo(const SafetyCase& c, std::ostream* out) { *out << c.label; }
void PrintTo(const Output& output, std::ostream* out) { *out << output.label; }

class OutputSafetyTableTest : public OutputSafetyTest,
                              public ::testing::WithParamInterface<std::tuple<SafetyCase, Output>> {};

TEST_P(OutputSafetyTableTest, LeavesTheNameWholeAndSaysSo) {
  const auto& [c, output] = GetParam();
  const std::string path = c.prepare(*this, dir_, output.name);
  if (path.empty()) GTEST_SKIP() << "this machine cannot make the case (it needs root, or not root)";
  std::vector<std::string> args = {output.option, path};
  if (output.option == std::string("--record")) args.insert(args.end(), {"--size", "64x48"});
  const auto put = [](std::string& text, const std::string& placeholder, const std::string& value) {
    if (const auto at = text.find(placeholder); at != std::string::npos)
      text.replace(at, placeholder.size(), value);
  };
  for (std::string option : c.other_options) {
    put(option, "DIR/", dir_);
    put(option, "NAME", output.name);
    put(option, "OTHER", output.option == std::string("--trace") ? "--record" : "--trace");
    args.push_back(option);
  }
  ::testing::internal::CaptureStderr();
  const int exit_code = RunNoisy(args);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(exit_code, c.exit_code) << said;
  if (c.exit_code == 0) {
    EXPECT_EQ(said, "");
  } else {
    // One line, naming the file.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind("probe: ", 0), 0u) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
  c.check(output, dir_, path);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputSafetyTableTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kOutputs)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).label) + "_" +
                                  std::get<1>(info.param).label;
                         });

TEST_F(OutputSafetyTest, AFullDiskSaysWhy) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunNoisy({"--trace", "/dev/full"}), kOutputFailedExitCode);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "probe: cannot write '/dev/full': No space left on device\n");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// Every file in `folder` by name, with its bytes.
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : Names(folder)) contents[name] = ReadFile(folder + "/" + name);
  return contents;
}

TEST_F(OutputSafetyTest, AFolderOfFramesTakesOnlyFrames) {
  const std::string frames = dir_ + "frames/";
  fs::create_directory(frames);
  WriteBytes(frames + "notes.txt", kPrecious);
  EXPECT_EQ(RunNoisy({"--record", frames, "--size", "64x48"}), 2);
  ExpectOnly(frames, {"notes.txt"});
  ExpectPrecious(frames + "notes.txt");

  // Only frames, and a frame a killed run left half written there: the new
  // folder takes the old one's place, with its mode, and the old one goes
  // whole, the leftover with it.
  fs::remove(frames + "notes.txt");
  WriteBytes(frames + "frame-000000.png", kPrecious);
  WriteBytes(frames + "frame-000003.partial-99999.png", kPrecious);
  WriteBytes(frames + "frame-999999.png", kPrecious);
  chmod(frames.c_str(), 0750);
  EXPECT_EQ(RunNoisy({"--record", frames, "--size", "64x48"}), 0);
  EXPECT_NE(ReadFile(frames + "frame-000000.png"), kPrecious);
  for (const std::string& name : Names(frames)) {
    EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
    EXPECT_NE(name, "frame-999999.png");
  }
  ExpectOnly(dir_, {"frames"});
  struct stat status {};
  ASSERT_EQ(stat(frames.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0750u);
}

TEST_F(OutputSafetyTest, AFullDiskRemovesAFolderOfFramesItMade) {
  if (!Mount(dir_ + "small", "size=16k", 0)) GTEST_SKIP() << "mounting a small disk needs root";
  EXPECT_EQ(RunNoisy({"--record", dir_ + "small/frames/", "--size", "64x48"}), kOutputFailedExitCode);
  ExpectOnly(dir_ + "small", {});
}

TEST_F(OutputSafetyTest, AFullDiskLeavesTheOldFolderOfFramesWhole) {
  if (!Mount(dir_ + "small", "size=1m", 0)) GTEST_SKIP() << "mounting a small disk needs root";
  const std::string frames = dir_ + "small/frames/";
  ASSERT_EQ(RunNoisy({"--record", frames, "--size", "16x16", "--hold", "0"}), 0);
  const auto old = Contents(frames);
  ASSERT_GE(old.size(), 20u);
  // Larger frames, more than the disk holds.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunNoisy({"--record", frames, "--size", "320x240"}), kOutputFailedExitCode);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "probe: cannot record to '" + frames + "': No space left on device\n");
  EXPECT_TRUE(Contents(frames) == old) << "the old recording changed";
  ExpectOnly(dir_ + "small", {"frames"});
}

// Folders of frames that runs killed before their end left beside the
// recording: a later run removes those whose run is gone, and only their
// frames.
TEST_F(OutputSafetyTest, FoldersOfFramesThatDeadRunsLeftAreRemoved) {
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  waitpid(dead, nullptr, 0);
  const std::string dead_folder = dir_ + "frames.partial-" + std::to_string(dead);
  const std::string dead_with_notes = dead_folder + "-1";
  const std::string living = dir_ + "frames.partial-" + std::to_string(getpid());
  const std::string others = dir_ + "other.partial-" + std::to_string(dead);
  for (const std::string& folder : {dead_folder, dead_with_notes, living, others}) {
    fs::create_directory(folder);
    WriteBytes(folder + "/frame-000000.png", kPrecious);
  }
  WriteBytes(dead_with_notes + "/notes.txt", kPrecious);

  EXPECT_EQ(RunNoisy({"--record", dir_ + "frames/", "--size", "64x48"}), 0);
  ExpectOnly(dir_, {"frames", Name(dead_with_notes), Name(living), Name(others)});
  ExpectOnly(dead_with_notes, {"notes.txt"});
  ExpectPrecious(living + "/frame-000000.png");
  ExpectPrecious(others + "/frame-000000.png");
}

// Names as long as a folder takes, of every kind of output: the partial file
// or folder beside each is named shorter, and the output takes the name.
TEST_F(OutputSafetyTest, NamesAsLongAsAFolderTakesAreWritten) {
  for (const Output& output : kOutputs) {
    const std::string extension = fs::path(output.name).extension().string();
    const std::string name = std::string(255 - extension.size(), 'b') + extension;
    std::vector<std::string> args = {output.option, dir_ + name};
    if (output.option == std::string("--record")) args.insert(args.end(), {"--size", "64x48"});
    EXPECT_EQ(RunNoisy(args), 0) << output.label;
    ExpectOnly(dir_, {name});
    ExpectComplete(output, dir_ + name);
    fs::remove(dir_ + name);
  }
  const std::string frames = std::string(250, 'f');
  EXPECT_EQ(RunNoisy({"--record", dir_ + frames + "/", "--size", "64x48"}), 0);
  ExpectOnly(dir_, {frames});
}

// A run killed while recording into a folder of a long name left its own
// folder under the shorter name: the next run recording there removes it.
TEST_F(OutputSafetyTest, AFolderOfFramesOfALongNameThatADeadRunLeftIsRemoved) {
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  waitpid(dead, nullptr, 0);
  const std::string frames = std::string(250, 'f');
  const std::string dead_folder = dir_ + PartialStem(frames, 9) + ".partial-" + std::to_string(dead);
  ASSERT_LE(Name(dead_folder).size(), 255u);
  fs::create_directory(dead_folder);
  WriteBytes(dead_folder + "/frame-000000.png", kPrecious);
  EXPECT_EQ(RunNoisy({"--record", dir_ + frames + "/", "--size", "64x48"}), 0);
  ExpectOnly(dir_, {frames});
}

TEST_F(OutputSafetyTest, LongNamesAreShortenedInMessages) {
  const std::string long_name = dir_ + std::string(131'000, 'n') + ".mkv";
  for (const char* option : {"--trace", "--record"}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunNoisy({option, long_name}), 2);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_LT(said.size(), 200u) << said.substr(0, 300);
    EXPECT_NE(said.find("nnn...nnn"), std::string::npos) << said.substr(0, 300);
    EXPECT_NE(said.find("nnn.mkv': File name too long"), std::string::npos) << said.substr(0, 300);
  }
}

// The trace and the recording named so that one would overwrite the other or
// be taken for part of it, in words that differ: refused before anything is
// opened. Names are relative to the case's folder, the current one.
TEST_F(OutputSafetyTest, TheTraceAndTheRecordingNeedPlacesOfTheirOwn) {
  struct Clash {
    std::string trace, recording;
  };
  const std::string absolute = dir_ + "same.mkv";
  const Clash clashes[] = {{"same.mkv", "same.mkv"},
                           {"./same.mkv", "same.mkv"},
                           {absolute, "same.mkv"},
                           {"sub/../same.mkv", absolute},
                           {"frames/frame-000001.png", "frames/"},
                           {"frames/t.txt", "frames/"},
                           {"frames/t.txt", "./frames//"},
                           {"x", "x/"}};
  const fs::path old_dir = fs::current_path();
  fs::current_path(dir_);
  fs::create_directory("sub");
  fs::create_directory("frames");
  WriteBytes("frames/frame-000000.png", kPrecious);
  for (const Clash& clash : clashes) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunNoisy({"--trace", clash.trace, "--record", clash.recording, "--size", "64x48"}), 2)
        << clash.trace << " " << clash.recording;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    ExpectOnly(".", {"frames", "sub"});
    ExpectOnly("frames", {"frame-000000.png"});
    ExpectOnly("sub", {});
  }
  fs::current_path(old_dir);
}

}  // namespace
}  // namespace platform
