/*
 * Records small shows through the program's command line, decodes what was written and compares it
 * with pictures computed without a recorder. RunProbe makes the recording and gives the exit code,
 * DecodeRecording reads a file or a folder of PNGs back into frames and times, and ExpectedFrames
 * plays the same show on a picture-keeping host and scales the result to the recording's size. The
 * shows drive the emulated PC through its ports, display memory and virtual clock. Further tests
 * cover colour tags, shows that end early, and command lines that must leave nothing on disk.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/command_line/program.h"
#include "platform/host_support/picture_fit.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/host.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/ports.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/runtime.h"
#include "platform/pc/scanout.h"
#include "platform/pc/vga_timing.h"
#include "tests/platform/recorder/decoded_video.h"
#include "tests/platform/run_on_pc.h"
#include "tests/support/picture_keeping_host.h"
#include "tests/support/read_file.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

using testing_support::ReadFile;

namespace fs = std::filesystem;
using testing::DecodedVideo;
using testing::DecodeVideo;

constexpr double kVgaFrameRate = vga_timing::kFramesPerSecond;

// The index is written once and the three parts follow in the order red, green, blue, because the
// DAC counts the data writes itself. Each part has six bits, 0 to 63, not 0 to 255.
void SetEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  OutPort(kDacWriteIndexPort, index);
  OutPort(kDacDataPort, red);
  OutPort(kDacDataPort, green);
  OutPort(kDacDataPort, blue);
}

// Counts from the present moment, not from a frame boundary: a wait begun in mid-frame ends in
// mid-frame. The time is virtual, so the same show spends the same time on each run.
void WaitFrames(int frames) { SpendUntil(virtual_clock().now + frames * vga_timing::FrameStart(1)); }

// A line of text, then two halves of mode 13h in entries 1 and 2, entry 1
// changing colour part way.
void PaletteProbe() {
  WriteLine("recording probe");
  WaitFrames(2);
  BiosSetVideoMode(VideoMode::kGraphics);
  for (std::uint32_t offset = 0; offset < 64000; ++offset) {
    // Left half entry 1, right half entry 2: offset 159 gets 1, offset 160 gets 2, and offset 320
    // begins the next row with 1 again.
    WriteDisplay(static_cast<std::uint16_t>(offset), offset % 320 < 160 ? 1 : 2);
  }
  SetEntry(1, 63, 0, 0);
  SetEntry(2, 0, 40, 20);
  WaitFrames(3);
  // No display memory changes here, only the DAC, so a recording that looked for changed dots
  // alone would miss the new colour.
  SetEntry(1, 0, 0, 63);
  WaitFrames(3);
}

// The result holds one more picture than the host was handed, so its last index is the screen left
// at the end. Each picture is scaled as a 4:3 image with black around it: for 80x48 the image is
// 64x48 and starts at x = 8.
std::vector<Picture> ExpectedFrames(Show show, int width, int height) {
  // What any host wanting pictures is handed: the frames, then the last
  // screen.
  testing_support::PictureKeepingHost capture;
  PowerOn(0);
  RunOnPc(capture, show);
  // Must come after the run and before the next power-on, since it reads the screen from the state
  // the show left in the machine.
  capture.pictures.push_back(ComposeScreen());
  std::vector<Picture> frames;
  for (const Picture& picture : capture.pictures) {
    Picture frame;
    frame.Resize(width, height);
    DrawNearest(picture, FitFourByThree(width, height), frame);
    frames.push_back(std::move(frame));
  }
  return frames;
}

int RunProbe(std::vector<std::string> args, Show show) {
  return testing_support::RunProgramWith(std::move(args), ShowProgram{"probe", show, nullptr, ""});
}

// A recording's bytes: the file, or its folder's files in name order.
std::string RecordingBytes(const std::string& path) {
  if (!fs::is_directory(path)) return ReadFile(path);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(path)) files.push_back(entry.path());
  // A directory iterator gives no fixed order, so without the sort two equal folders could yield
  // different bytes.
  std::sort(files.begin(), files.end());
  std::string bytes;
  // The file name goes in with the contents, so a renamed, missing or extra frame file changes the
  // result even where the pictures agree.
  for (const auto& file : files) bytes += file.filename().string() + ReadFile(file);
  return bytes;
}

// A folder is told from a file by what is on disk, and its path must end in a slash, as the frame
// name is appended directly.
DecodedVideo DecodeRecording(const std::string& path, std::string* error) {
  if (!fs::is_directory(path)) return DecodeVideo(path, error);
  DecodedVideo all;
  for (int n = 0;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", n);
    // Reading stops at the first number with no file, so a gap in the numbering shows up as too
    // few frames.
    if (!fs::exists(path + name)) break;
    DecodedVideo one = DecodeVideo(path + name, error);
    if (one.frames.size() != 1) return {};
    all.frames.push_back(std::move(one.frames[0]));
    // PNG files are given no time of their own here; frame n is placed at n VGA frames from the
    // start, so for folders the time checks rest on the numbering.
    all.seconds.push_back(n / kVgaFrameRate);
  }
  return all;
}

// Averages the absolute difference over the three colour parts of all pixels, on a scale of 0 to
// 255. One pixel that is 12 off in red alone gives 12 / 3 = 4. Picture b needs at least as many
// pixels as a. The casts to int come before the subtraction, which would otherwise wrap below
// zero.
double MeanDifference(const Picture& a, const Picture& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    for (const int shift : {16, 8, 0}) {
      sum += std::abs(int((a.pixels[i] >> shift) & 0xff) - int((b.pixels[i] >> shift) & 0xff));
    }
  }
  return sum / (3.0 * a.pixels.size());
}

class RecorderTest : public ::testing::Test {
 protected:
  // The closing slash lets tests append a recording's name directly.
  void SetUp() override { dir_ = scratch_.path() + "/"; }
  bool DirEmpty() const { return fs::is_empty(dir_); }

  testing_support::ScratchFolder scratch_{"recorder_test"};
  std::string dir_;
};

struct FormatCase {
  const char* label;
  const char* name;  // the recording's name in the test's folder
  int width, height;
  bool exact;      // every colour as the DAC gave it
  bool fiftieths;  // one frame each 1/50 s rather than each VGA frame
};

class RecordingFormatTest : public RecorderTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(RecordingFormatTest, HoldsEveryFrameAtTheVgaRateAndTheSameOnEveryRun) {
  const FormatCase& c = GetParam();
  const std::string path = dir_ + c.name;
  const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
  // No hold: the last screen is one frame, as the beam would have drawn it.
  ASSERT_EQ(RunProbe({"probe", "--record", path, "--size", size, "--hold", "0"}, PaletteProbe), 0);

  std::string error;
  const DecodedVideo video = DecodeRecording(path, &error);
  ASSERT_TRUE(error.empty()) << error;
  const std::vector<Picture> expected = ExpectedFrames(PaletteProbe, c.width, c.height);
  const std::size_t n = expected.size();
  if (c.fiftieths) {
    // Frame k is the VGA frame on screen at k/50 s; the last screen closes.
    const double vga_frames_per_slot = kVgaFrameRate / 50;
    // With about 70.086 VGA frames a second, a fiftieth spans about 1.4 of them. For n = 10 the
    // bounds are ceil(9 / 1.4017) = 7 and ceil(10 / 1.4017) + 1 = 9 frames.
    ASSERT_GE(video.frames.size(), std::size_t(std::ceil((n - 1) / vga_frames_per_slot)));
    ASSERT_LE(video.frames.size(), std::size_t(std::ceil(n / vga_frames_per_slot)) + 1);
  } else {
    ASSERT_EQ(video.frames.size(), n);
  }
  const double rate = c.fiftieths ? 50 : kVgaFrameRate;
  for (std::size_t k = 0; k < video.frames.size(); ++k) {
    // 125875 / 1796 is the VGA rate as a fraction, so the slot's frame is found in whole numbers
    // without rounding trouble. Slots 0 to 3 give frames 0, 1, 2 and 4: frame 3 falls between two
    // slots and is not shown. The minimum keeps slots past the end on the last screen.
    std::size_t i = c.fiftieths ? std::min<std::size_t>(k * 125875 / (50 * 1796), n - 1) : k;
    if (k + 1 == video.frames.size()) i = n - 1;
    ASSERT_EQ(video.frames[k].width, c.width);
    ASSERT_EQ(video.frames[k].height, c.height);
    if (c.exact) {
      ASSERT_EQ(video.frames[k].pixels, expected[i].pixels) << "frame " << k;
    } else {
      // Lossy formats can't match dot for dot, so a mean difference below 6 of 255 is accepted.
      EXPECT_LT(MeanDifference(video.frames[k], expected[i]), 6.0) << "frame " << k;
    }
    // Matroska counts in milliseconds.
    EXPECT_NEAR(video.seconds[k], k / rate, 0.0005 + 1e-9) << "frame " << k;
  }
  if (video.frame_rate != 0) {
    EXPECT_NEAR(video.frame_rate, rate, 0.001);
  }

  const std::string first = RecordingBytes(path);
  // Into the same place again: for the folder, with a frame an earlier,
  // longer recording left beyond the end.
  if (fs::is_directory(path)) {
    // Adding 1000000 and dropping the first digit pads the number with zeros: n = 9 becomes
    // frame-000009.png. Frames run from 0 to n - 1, so this is the first name past the end. If the
    // second run left it there, its name and contents would make the bytes differ.
    std::ofstream(path + "frame-" + std::to_string(1000000 + n).substr(1) + ".png") << "stale";
  }
  ASSERT_EQ(RunProbe({"probe", "--record", path, "--size", size, "--hold", "0"}, PaletteProbe), 0);
  EXPECT_TRUE(RecordingBytes(path) == first) << "a second run wrote other bytes";
}

// The last screen stands for the hold after the show's last frame: every
// frame from there on is that screen, up to the hold's end.
TEST_P(RecordingFormatTest, HoldsTheLastScreenAtTheEnd) {
  const FormatCase& c = GetParam();
  const std::string path = dir_ + c.name;
  const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
  const std::vector<Picture> expected = ExpectedFrames(PaletteProbe, c.width, c.height);
  const double end = (expected.size() - 1) / kVgaFrameRate;  // when the last screen begins
  const double rate = c.fiftieths ? 50 : kVgaFrameRate;
  struct Hold {
    std::vector<std::string> option;
    double seconds;
  };
  // The second case passes no option and so pins the default hold at three seconds.
  for (const Hold& hold : {Hold{{"--hold", "0.5"}, 0.5}, Hold{{}, 3.0}}) {
    std::vector<std::string> args = {"probe", "--record", path, "--size", size};
    args.insert(args.end(), hold.option.begin(), hold.option.end());
    // A folder from the previous round goes first, so the frames decoded below come from this
    // round alone.
    if (fs::is_directory(path)) fs::remove_all(path);
    ASSERT_EQ(RunProbe(args, PaletteProbe), 0);
    std::string error;
    const DecodedVideo video = DecodeRecording(path, &error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(video.frames.empty());
    std::size_t held = 0;
    for (std::size_t k = 0; k < video.frames.size(); ++k) {
      // The small allowance keeps a frame that begins exactly at the last screen's start from
      // being skipped through rounding.
      if (video.seconds[k] + 1e-6 < end) continue;
      ++held;
      if (c.exact) {
        ASSERT_EQ(video.frames[k].pixels, expected.back().pixels) << hold.seconds << " s, frame " << k;
      } else {
        ASSERT_LT(MeanDifference(video.frames[k], expected.back()), 6.0) << hold.seconds << " s, frame " << k;
      }
    }
    // The last frame begins within a frame of the hold's end (a GIF closes
    // with one fiftieth more).
    EXPECT_GT(video.seconds.back() + 1 / rate, end + hold.seconds - 1 / kVgaFrameRate - 1e-6) << hold.seconds;
    EXPECT_LT(video.seconds.back(), end + hold.seconds + (c.fiftieths ? 1 / rate : 0) + 1e-6) << hold.seconds;
    // Half a second is about 35 frames at the VGA rate and 25 in a GIF; the margin of 2 takes up
    // rounding at both ends.
    EXPECT_NEAR(double(held), hold.seconds * rate, 2) << hold.seconds;
  }
}

// Cases are named by label because test names must be unique and show.mp4 occurs twice.
INSTANTIATE_TEST_SUITE_P(Formats, RecordingFormatTest,
                         ::testing::Values(FormatCase{"Mkv", "show.mkv", 80, 48, true, false},  // letterboxed
                                           FormatCase{"Gif", "show.gif", 64, 48, true, true},
                                           FormatCase{"PngFolder", "frames/", 64, 48, true, false},
                                           FormatCase{"Mp4", "show.mp4", 64, 48, false, false},
                                           FormatCase{"Webm", "show.webm", 64, 48, false, false},
                                           // Each frame at its millisecond, every dot exact.
                                           FormatCase{"Webp", "show.webp", 80, 48, true, false},
                                           // High definition: BT.709.
                                           FormatCase{"Mp4Hd", "show.mp4", 1280, 720, false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// Players show the colours the PC did when the file says how its colours
// are stored: as converted for H.264, by the picture's size, or as RGB.
TEST_F(RecorderTest, VideoFilesNameTheirColours) {
  struct Tags {
    const char* name;
    const char* size;
    int primaries, transfer, matrix;
  };
  const Tags cases[] = {
      {"sd.mp4", "640x480", AVCOL_PRI_SMPTE170M, AVCOL_TRC_SMPTE170M, AVCOL_SPC_SMPTE170M},
      {"hd.mp4", "960x720", AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCOL_SPC_BT709},
      {"show.mkv", "64x48", AVCOL_PRI_BT709, AVCOL_TRC_IEC61966_2_1, AVCOL_SPC_RGB},
      {"sd.webm", "640x480", AVCOL_PRI_SMPTE170M, AVCOL_TRC_SMPTE170M, AVCOL_SPC_SMPTE170M},
      {"hd.webm", "960x720", AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCOL_SPC_BT709},
  };
  for (const Tags& c : cases) {
    ASSERT_EQ(RunProbe({"probe", "--record", dir_ + c.name, "--size", c.size, "--hold", "0"}, PaletteProbe),
              0);
    std::string error;
    const DecodedVideo video = DecodeVideo(dir_ + c.name, &error);
    ASSERT_TRUE(error.empty()) << error;
    // Compared as one list, so a failure prints all three tags together.
    EXPECT_EQ(std::vector<int>({video.primaries, video.transfer, video.matrix}),
              std::vector<int>({c.primaries, c.transfer, c.matrix}))
        << c.name;
  }
}

void EndsWithItsOwnScreen() {
  BiosSetVideoMode(VideoMode::kGraphics);
  SetEntry(0, 10, 20, 30);
  WaitFrames(2);
}

// Looks at the keyboard port once a frame and leaves by Halt inside the show rather than by
// returning. Without a key press it would wait forever, hence the --press-esc option in its case.
void StopsOnEsc() {
  BiosSetVideoMode(VideoMode::kGraphics);
  SetEntry(0, 10, 20, 30);
  while (InPort(kKeyboardDataPort) != kScanEsc) WaitFrames(1);
  Halt(0);
}

void RunsOutOfHeap() {
  BiosSetVideoMode(VideoMode::kGraphics);
  SetEntry(0, 10, 20, 30);
  WaitFrames(2);
  // More than the case's --heap 100 allows, so the program ends here with code 203 and the frames
  // already shown must still be in the file.
  GetMem(1000);
}

// A recording's show is played once unseen first, to find its chapters;
// there the show ends by itself, and the signal comes in the run after, the
// one recorded.
void IsInterrupted() {
  // Kept across recordings: odd calls return, even calls raise the signal. This depends on exactly
  // two plays per recording; another play anywhere would swap the roles for the recordings after
  // it.
  static int runs = 0;
  BiosSetVideoMode(VideoMode::kGraphics);
  SetEntry(0, 10, 20, 30);
  WaitFrames(2);
  if (++runs % 2 == 1) return;
  std::raise(SIGTERM);
  // Never ends by itself, so the run finishes only when the signal is acted on.
  for (;;) WaitFrames(1);
}

struct EndingCase {
  const char* name;
  Show show;
  std::vector<std::string> options;
  int exit_code;
};

class RecordingEndingTest : public RecorderTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(RecordingEndingTest, LeavesACompleteRecording) {
  const EndingCase& c = GetParam();
  for (const char* name : {"end.mkv", "end.mp4", "end.webm", "end.webp"}) {
    std::vector<std::string> args = {"probe", "--record", dir_ + name, "--size", "64x48"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(RunProbe(args, c.show), c.exit_code);
    std::string error;
    const DecodedVideo video = DecodeVideo(dir_ + name, &error);
    ASSERT_GE(video.frames.size(), 3u) << name << ": " << error;
    // The last frame is the screen the program left: all entry 0.
    const std::uint32_t last = video.frames.back().pixels[0];
    // A six-bit part is widened to eight: blue 30 gives 30 * 255 / 63 = 121 and red 10 gives 40.
    // The margin of 4 allows for lossy formats. Red is taken without a mask, which relies on the
    // pixel's top byte being zero.
    EXPECT_NEAR(double(last & 0xff), 30 * 255 / 63, 4) << name;
    EXPECT_NEAR(double(last >> 16), 10 * 255 / 63, 4) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, RecordingEndingTest,
                         ::testing::Values(EndingCase{"EndOfShow", EndsWithItsOwnScreen, {}, 0},
                                           EndingCase{"Esc", StopsOnEsc, {"--press-esc", "5"}, 0},
                                           EndingCase{"HeapOverflow", RunsOutOfHeap, {"--heap", "100"}, 203},
                                           EndingCase{"Interrupted", IsInterrupted, {}, 128 + SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecorderTest, BadRecordingsEndWithCode2BeforeTheShowAndLeaveNothing) {
  // A static needs no capture, so the lambda below can still convert to a plain function pointer.
  // It is reset by hand because it keeps its value if the test is repeated in one process.
  static bool show_ran;
  show_ran = false;
  auto show = [] { show_ran = true; };
  const std::vector<std::vector<std::string>> cases = {
      {"--record", dir_ + "show.avi"},
      {"--record", dir_ + "missing/show.mkv"},
      {"--record", dir_ + "missing/frames/"},
      {"--record", dir_ + "show.mkv", "--size", "100x7"},
      {"--record", dir_ + "show.mkv", "--size", "0x0"},
      {"--record", dir_ + "show.mkv", "--size", "640"},
      {"--record", dir_ + "show.mp4", "--size", "7680x7680"},  // past H.264's levels
      {"--record", dir_ + "show.mkv", "--size", "3840x2882"},  // past 2 GB
      {"--record", dir_ + "show.gif", "--size", "7680x4322"},
      {"--record", dir_ + "show.webm", "--size", "5120x3842"},
      {"--record", dir_ + "show.webp", "--size", "3840x2882"},
      {"--record"},
  };
  for (const auto& options : cases) {
    std::vector<std::string> args = {"probe"};
    args.insert(args.end(), options.begin(), options.end());
    EXPECT_EQ(RunProbe(args, show), 2) << args.back();
    // The folder is not emptied between cases, so something left by one case also fails those
    // after it.
    EXPECT_TRUE(DirEmpty()) << args.back();
  }
  // Holds for the unseen first play as well: the options must be refused before either play.
  EXPECT_FALSE(show_ran);
}

TEST_F(RecorderTest, NoDisplayForTheWindowLeavesNoRecordingBehind) {
  // Only the X11 driver, and no display for it.
  const char* display = std::getenv("DISPLAY");
  // Copied because changing the environment may invalidate the text getenv pointed to; afterwards
  // the pointer serves only to tell whether the variable was set.
  const std::string saved = display != nullptr ? display : "";
  unsetenv("DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  for (const char* name : {"show.mkv", "frames/"}) {
    // These are EXPECT checks rather than ASSERT, so a failure doesn't leave the test before the
    // environment is put back below.
    EXPECT_EQ(RunProbe({"probe", "--window", "--record", dir_ + name}, [] {}), 2);
    EXPECT_TRUE(DirEmpty()) << name;
  }
  unsetenv("SDL_VIDEODRIVER");
  if (display != nullptr) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
}  // namespace platform
