// What a run does to the files its --trace and --record name: a table of
// what can be there (a file, a link, a device, a full disk, a folder that
// cannot be written) against every kind of output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/command_line/program.h"
#include "platform/host_support/output_file.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/clock.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/runtime.h"
#include "platform/pc/vga_timing.h"
#include "tests/platform/recorder/decoded_video.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrecious = "precious: not to be lost\n";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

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
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return RunProgram(static_cast<int>(argv.size()), argv.data(), ShowProgram{"probe", NoisyShow, nullptr, ""});
}

struct Output {
  const char* label;
  const char* option;
  const char* name;
};

const Output kOutputs[] = {{"Trace", "--trace", "show.txt"},
                           {"Mkv", "--record", "show.mkv"},
                           {"Mp4", "--record", "show.mp4"},
                           {"Gif", "--record", "show.gif"}};

// Whether `path` holds a whole output of its kind.
void ExpectComplete(const Output& output, const std::string& path) {
  if (std::string(output.option) == "--trace") {
    const std::string trace = ReadBytes(path);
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
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "output_safety_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
  }
  void TearDown() override {
    for (const auto& mounted : mounted_) umount(mounted.c_str());
    chmod(dir_.c_str(), 0700);
    for (const auto& entry : fs::directory_iterator(dir_)) chmod(entry.path().c_str(), 0700);
    fs::remove_all(dir_);
  }

  // A file system of its own on `folder`, small or read-only.
 public:
  bool Mount(const std::string& folder, const char* options, unsigned long flags) {
    fs::create_directory(folder);
    if (mount("tmpfs", folder.c_str(), "tmpfs", flags, options) != 0) return false;
    mounted_.push_back(folder);
    return true;
  }

 protected:
  std::string dir_;
  std::vector<std::string> mounted_;
};

struct SafetyCase {
  const char* label;
  // Makes what is at the name before the run; returns the path to give, or ""
  // when the machine cannot make it (the case is skipped).
  std::function<std::string(OutputSafetyTest&, const std::string& dir, const std::string& name)> prepare;
  // Options besides the output's own, with DIR standing for the case's folder.
  std::vector<std::string> other_options;
  int exit_code;
  std::function<void(const Output&, const std::string& dir, const std::string& path)> check;
};

// Another output that cannot be written: the run must not start.
const std::vector<std::string> kUnstartable = {"--record", "DIR/show.avi"};

void ExpectPrecious(const std::string& path) { EXPECT_EQ(ReadBytes(path), kPrecious) << path; }

void ExpectOnly(const std::string& folder, std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  EXPECT_EQ(Names(folder), names) << folder;
}

std::string Name(const std::string& path) { return fs::path(path).filename().string(); }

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
  for (std::string option : c.other_options) {
    if (const auto at = option.find("DIR/"); at != std::string::npos) option.replace(at, 4, dir_);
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

TEST_F(OutputSafetyTest, AFolderOfFramesTakesOnlyFrames) {
  const std::string frames = dir_ + "frames/";
  fs::create_directory(frames);
  WriteBytes(frames + "notes.txt", kPrecious);
  EXPECT_EQ(RunNoisy({"--record", frames, "--size", "64x48"}), 2);
  ExpectOnly(frames, {"notes.txt"});
  ExpectPrecious(frames + "notes.txt");

  // Only frames, and a frame a killed run left half written: the frames are
  // replaced, the leftover stays as it is.
  fs::remove(frames + "notes.txt");
  WriteBytes(frames + "frame-000000.png", kPrecious);
  WriteBytes(frames + "frame-000003.partial-99999.png", kPrecious);
  EXPECT_EQ(RunNoisy({"--record", frames, "--size", "64x48"}), 0);
  EXPECT_NE(ReadBytes(frames + "frame-000000.png"), kPrecious);
  ExpectPrecious(frames + "frame-000003.partial-99999.png");
  for (const std::string& name : Names(frames)) {
    EXPECT_TRUE(name.find(".partial-") == std::string::npos || name == "frame-000003.partial-99999.png")
        << name;
  }
}

TEST_F(OutputSafetyTest, AFullDiskRemovesAFolderOfFramesItMade) {
  if (!Mount(dir_ + "small", "size=16k", 0)) GTEST_SKIP() << "mounting a small disk needs root";
  EXPECT_EQ(RunNoisy({"--record", dir_ + "small/frames/", "--size", "64x48"}), kOutputFailedExitCode);
  ExpectOnly(dir_ + "small", {});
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

TEST_F(OutputSafetyTest, TheTraceAndTheRecordingNeedNamesOfTheirOwn) {
  EXPECT_EQ(RunNoisy({"--trace", dir_ + "same.mkv", "--record", dir_ + "same.mkv"}), 2);
  ExpectOnly(dir_, {});
}

}  // namespace
}  // namespace platform
