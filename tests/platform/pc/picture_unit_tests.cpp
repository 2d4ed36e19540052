/*
 * Builds PCX files byte by byte, loads them through the picture unit, and compares display memory,
 * the reported error and the DAC with what each file holds. The target palette ties the calls
 * together: SavePaletteAndBlackout keeps the palette in effect as the target, LoadPictureToScreen
 * replaces it when the file brings one, and FadeInPalette shows it in the DAC, so they run in that
 * order. The fade is also watched frame by frame through a host that keeps the pictures.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/bios_video.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/host.h"
#include "platform/pc/pcx_decoder.h"
#include "platform/pc/picture_unit.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/runtime.h"
#include "platform/pc/trace.h"
#include "tests/platform/run_on_pc.h"
#include "tests/support/picture_keeping_host.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

constexpr std::uint8_t kTail = 0x5a;  // what the test leaves in display memory before a load

Bytes Header(std::uint8_t version, int width = 320, int height = 200) {
  Bytes header(128, 0);
  header[0] = 10;
  header[1] = version;
  header[2] = 1;
  header[3] = 8;
  // The header holds the last column and row, not the size, low byte first: width 320 is stored as
  // 319, bytes 3Fh and 01h.
  header[8] = static_cast<std::uint8_t>(width - 1);
  header[9] = static_cast<std::uint8_t>((width - 1) >> 8);
  header[10] = static_cast<std::uint8_t>(height - 1);
  header[11] = static_cast<std::uint8_t>((height - 1) >> 8);
  header[65] = 1;
  header[66] = static_cast<std::uint8_t>(width);
  header[67] = static_cast<std::uint8_t>(width >> 8);
  return header;
}

// Runs of equal bytes as counted pairs, lone bytes below C0h as themselves.
Bytes Encode(const Bytes& pixels) {
  Bytes coded;
  for (std::size_t i = 0; i < pixels.size();) {
    // A run stops at 63 because the count has only the low six bits of its byte.
    std::size_t run = 1;
    while (i + run < pixels.size() && run < 63 && pixels[i + run] == pixels[i]) ++run;
    // A lone byte of C0h or above needs a count too, or it would be read as one: C8h becomes C1h
    // C8h. Five nines become C5h 09h, and a lone 7 stays 7.
    if (run > 1 || pixels[i] >= 0xc0) coded.push_back(static_cast<std::uint8_t>(0xc0 | run));
    coded.push_back(pixels[i]);
    i += run;
  }
  return coded;
}

// The marker and 256 colours of three bytes, 769 bytes in all. The values wrap past 255 and so use
// all eight bits. Any marker but 12 makes a block that must not be taken as a palette.
Bytes PaletteBlock(std::uint8_t marker = 12) {
  Bytes block{marker};
  for (int i = 0; i < 768; ++i) block.push_back(static_cast<std::uint8_t>(i * 7 + 3));
  return block;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Picture320x200() {
  Bytes pixels(64000);
  // Bands 8 rows high and 40 columns wide give the encoder runs to count.
  for (int i = 0; i < 64000; ++i)
    pixels[i] = static_cast<std::uint8_t>((i / 320) / 8 * 16 + (i % 320) / 40 * 40);
  // Scattered pixels of C0h and above break the runs and force the counted form for single bytes;
  // pixel 100 becomes C0h + 36 = E4h.
  for (int i = 100; i < 64000; i += 997) pixels[i] = static_cast<std::uint8_t>(0xc0 + i % 64);
  return pixels;
}

// The colours a load should leave as the target. The file has eight bits a component and the DAC
// six, so the low two are dropped: 255 becomes 63. Index 0 is the marker, hence the offsets from
// 1.
Palette PaletteOf(const Bytes& block) {
  Palette palette;
  for (int i = 0; i < 256; ++i)
    palette[i] = {static_cast<std::uint8_t>(block[1 + 3 * i] >> 2),
                  static_cast<std::uint8_t>(block[2 + 3 * i] >> 2),
                  static_cast<std::uint8_t>(block[3 + 3 * i] >> 2)};
  return palette;
}

// A palette already in DAC range, with every entry different: red holds the low six bits of the
// index and green the high six.
Palette Ramp() {
  Palette palette;
  for (int i = 0; i < 256; ++i)
    palette[i] = {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(i / 4),
                  static_cast<std::uint8_t>(63 - i % 64)};
  return palette;
}

void WriteFile(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each test runs inside a scratch folder as the process's current folder, so that bare names are
// found there, with display memory full of kTail so that any byte a load writes by mistake shows.
class PictureUnitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PowerOn(0);
    BiosSetVideoMode(VideoMode::kGraphics);
    InitPictureUnit();
    dir_ = scratch_.path();
    old_dir_ = fs::current_path();
    fs::current_path(dir_);
    display_memory().fill(kTail);
  }
  // Runs before the members are destroyed, so the process has left the scratch folder by the time
  // scratch_ goes.
  void TearDown() override { fs::current_path(old_dir_); }

  // Loads `name` with the ramp as the palette in effect, and returns the
  // palette that the fade then brings in.
  Palette LoadAndFade(const std::string& name) {
    // The ramp becomes the target at the blackout, and the load may then replace it. A file
    // without a usable palette therefore brings the ramp back, which is how a caller tells the two
    // apart.
    DacLoad(Ramp());
    SavePaletteAndBlackout();
    LoadPictureToScreen(name);
    FadeInPalette(1);
    return dac().entries;
  }

  testing_support::ScratchFolder scratch_{"picture_unit"};
  fs::path dir_, old_dir_;
};

TEST_F(PictureUnitTest, AGoodPictureFillsTheScreenAndBringsItsPalette) {
  const Bytes pixels = Picture320x200();
  const Bytes block = PaletteBlock();
  WriteFile("kuva1.pcx", Join({Header(5), Encode(pixels), block}));
  EXPECT_EQ(LoadAndFade("kuva1.pcx"), PaletteOf(block));
  EXPECT_EQ(LastPictureError(), PictureError::kNone);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(display_memory()[i], pixels[i]) << i;
  for (std::uint32_t i = 64000; i < kDisplayMemorySize; ++i) ASSERT_EQ(display_memory()[i], kTail) << i;
}

struct FileCase {
  const char* name;
  std::optional<Bytes> file;  // none: no file of that name
  PictureError error;
  Bytes drawn;  // display memory from offset 0; kTail beyond
  bool palette_taken;
};

Bytes Repeat(std::uint8_t value, std::size_t n) { return Bytes(n, value); }

std::vector<FileCase> FileCases() {
  const Bytes block = PaletteBlock();
  Bytes no_marker = PaletteBlock(11);
  Bytes oversized;
  // Values stay below C0h and neighbours differ, so Encode leaves each byte as it is and the data
  // decodes to 70000 pixels, more than the 65536 of display memory.
  for (int i = 0; i < 70000; ++i) oversized.push_back(static_cast<std::uint8_t>(i % 150));
  Bytes pixels_then_block_as_pixels = {1, 2, 3};
  const Bytes block_decoded = [&] {
    // Without the marker the block is pixel data: C0h and above are counts.
    Bytes out;
    for (std::size_t i = 0; i < no_marker.size(); ++i) {
      // The low six bits count repeats of the next byte, and a count of zero draws nothing. A
      // count in the last byte has no value to repeat and is dropped.
      if ((no_marker[i] & 0xc0) == 0xc0) {
        if (i + 1 < no_marker.size()) out.insert(out.end(), no_marker[i] & 0x3f, no_marker[i + 1]);
        ++i;
      } else {
        out.push_back(no_marker[i]);
      }
    }
    return out;
  }();
  pixels_then_block_as_pixels.insert(pixels_then_block_as_pixels.end(), block_decoded.begin(),
                                     block_decoded.end());
  // Two cases turn on where the pixel data ends. In the truncated one C5h 9 draws five nines and
  // the final C9h, with no byte after it, draws nothing. In the one crossing the palette, the byte
  // after C3h is the marker, which is not pixel data, so only the 7 is drawn.
  return {
      {"missing", std::nullopt, PictureError::kCannotOpen, {}, false},
      {"version below 5", Join({Header(4), Encode({1, 2, 3}), block}), PictureError::kOldVersion, {}, false},
      {"one byte long", Bytes{10}, PictureError::kOldVersion, {}, false},
      {"empty", Bytes{}, PictureError::kOldVersion, {}, false},
      {"header only", Header(5), PictureError::kNoPalette, {}, false},
      {"no palette marker", Join({Header(5), Bytes{1, 2, 3}, no_marker}), PictureError::kNoPalette,
       pixels_then_block_as_pixels, false},
      {"truncated inside a run", Join({Header(5), Bytes{7, 0xc5, 9, 0xc9}}), PictureError::kNoPalette,
       Join({Bytes{7}, Repeat(9, 5)}), false},
      {"run crossing the palette block", Join({Header(5), Bytes{7, 0xc3}, block}), PictureError::kNone,
       Bytes{7}, true},
      {"zero-length runs", Join({Header(5), Bytes{0xc0, 5, 6}, block}), PictureError::kNone, Bytes{6}, true},
      {"stated size smaller than the data", Join({Header(5, 10, 10), Encode(Repeat(33, 64000)), block}),
       PictureError::kNone, Repeat(33, 64000), true},
      {"more than the window", Join({Header(5), Encode(oversized), block}), PictureError::kNone,
       Bytes(oversized.begin(), oversized.begin() + 65536), true},
  };
}

TEST_F(PictureUnitTest, FilesOfEveryShapeLoadOnlyWhatTheyHold) {
  for (const FileCase& c : FileCases()) {
    SCOPED_TRACE(c.name);
    // One fixture serves all the cases, so the bytes and the file of the case before must go
    // first.
    display_memory().fill(kTail);
    fs::remove("kuva1.pcx");
    if (c.file) WriteFile("kuva1.pcx", *c.file);
    const Palette shown = LoadAndFade("kuva1.pcx");
    EXPECT_EQ(LastPictureError(), c.error);
    EXPECT_EQ(shown, c.palette_taken ? PaletteOf(PaletteBlock()) : Ramp());
    for (std::size_t i = 0; i < kDisplayMemorySize; ++i)
      ASSERT_EQ(display_memory()[i], i < c.drawn.size() ? c.drawn[i] : kTail) << i;
    if (c.file) {
      // The in-memory decoder, which the fuzzer drives, agrees with the loader.
      const pcx::Decoded decoded = pcx::Decode(*c.file);
      EXPECT_EQ(decoded.pixels, c.drawn);
    }
  }
}

// Opening a pipe for reading would ordinarily wait for a writer, and none comes here, so a loader
// that tried it plainly would hang the test.
TEST_F(PictureUnitTest, ADirectoryOrAPipeUnderTheNameCannotBeOpened) {
  fs::create_directory("kuva1.pcx");
  LoadAndFade("kuva1.pcx");
  EXPECT_EQ(LastPictureError(), PictureError::kCannotOpen);
  ASSERT_EQ(mkfifo("pipe.pcx", 0600), 0);
  LoadAndFade("pipe.pcx");
  EXPECT_EQ(LastPictureError(), PictureError::kCannotOpen);
  EXPECT_EQ(display_memory()[0], kTail);
}

TEST_F(PictureUnitTest, OnlyTheFirst79CharactersOfTheNameCount) {
  // The file's name is exactly 79 characters. The load asks for 83, and finds it only if the last
  // four are cut off.
  const std::string name(79, 'p');
  WriteFile(name, Join({Header(5), Bytes{42}, PaletteBlock()}));
  LoadAndFade(name + ".pcx");
  EXPECT_EQ(LastPictureError(), PictureError::kNone);
  EXPECT_EQ(display_memory()[0], 42);
}

TEST_F(PictureUnitTest, AReadErrorStopsTheProgramWithTheRuntimesReadError) {
  // Reading the process's own memory at address 0 fails with EIO.
  fs::create_symlink("/proc/self/mem", "kuva1.pcx");
  // The error must end the program from inside the load, with 100 as the exit code that RunOnPc
  // returns.
  EXPECT_EQ(RunOnPc([] {
              LoadPictureToScreen("kuva1.pcx");
              ADD_FAILURE() << "the load returned";
            }),
            100);
}

// Entry x in column x of every row; a frame shown under one palette has
// equal rows.
std::vector<std::uint32_t> ShownPalette(const Picture& frame) {
  // Column x holds pixel value x, so the first 256 pixels of a row read out the whole palette; the
  // columns after them repeat entries 0 to 63.
  std::vector<std::uint32_t> row(frame.pixels.begin(), frame.pixels.begin() + 256);
  for (int y = 1; y < kGraphicsHeight; ++y)
    EXPECT_TRUE(std::equal(row.begin(), row.end(), frame.pixels.begin() + y * kGraphicsWidth)) << "row " << y;
  return row;
}

TEST_F(PictureUnitTest, FadeShowsEveryStepWholeFromBlackToTheExactTarget) {
  for (int i = 0; i < 64000; ++i) display_memory()[i] = static_cast<std::uint8_t>(i % 320);
  DacLoad(Ramp());
  testing_support::PictureKeepingHost host;
  Nanoseconds end = 0;
  RunOnPc(host, [&] {
    SavePaletteAndBlackout();
    FadeInPalette(115);
    // Taken before the extra wait, so that the timing check at the end covers only the blackout
    // and the fade.
    end = virtual_clock().now;
    SpendUntil(end + 20'000'000);  // the frame after the last step
  });

  std::vector<std::vector<std::uint32_t>> expected;  // each step, repeats dropped
  for (int k = 0; k <= 115; ++k) {
    std::vector<std::uint32_t> step;
    for (const DacColour& c : Ramp()) {
      // Worked out here without FadeComponent: 63 at step 57 of 115 is 31.2, so 31.
      auto at = [&](int v) { return static_cast<std::uint8_t>(std::lround(v * k / 115.0)); };
      step.push_back(ToRgb({at(c.red), at(c.green), at(c.blue)}));
    }
    // Two equal steps in a row look like one on the screen. The frames below are merged in the
    // same way, so the lists compare step for step.
    if (expected.empty() || expected.back() != step) expected.push_back(step);
  }
  std::vector<std::vector<std::uint32_t>> shown;
  for (const Picture& frame : host.pictures) {
    auto palette = ShownPalette(frame);
    if (!shown.empty() && shown.back() == palette) continue;
    shown.push_back(palette);
  }
  // The ramp until the first retrace, then black, then the steps.
  ASSERT_GE(shown.size(), 2u);
  shown.erase(shown.begin());
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(dac().entries, Ramp());
  // 117 retraces: the blackout's and one per step, one frame apart.
  EXPECT_NEAR(end / 1e9, 117 / 70.086, 1.5 / 70.086);
}

// Cases on both sides of a half: 1 x 57 / 115 is 0.496 and gives 0, 1 x 58 / 115 is 0.504 and
// gives 1. An exact half goes up: 255 / 2 is 127.5 and gives 128.
TEST(FadeComponentTest, RoundsToNearestWithExactEnds) {
  struct Case {
    int target, k, n, expected;
  } cases[] = {{63, 0, 115, 0}, {63, 115, 115, 63}, {63, 1, 115, 1},    {40, 1, 115, 0},  {1, 57, 115, 0},
               {1, 58, 115, 1}, {63, 57, 115, 31},  {63, 114, 115, 62}, {255, 1, 2, 128}, {0, 115, 115, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(FadeComponent(static_cast<std::uint8_t>(c.target), c.k, c.n), c.expected)
        << c.target << " x " << c.k << " / " << c.n;
}

TEST_F(PictureUnitTest, BlackoutWaitsForARetraceAndLeavesDisplayMemory) {
  DacLoad(Ramp());
  SavePaletteAndBlackout();
  EXPECT_EQ(dac().entries, Palette{});
  EXPECT_EQ(display_memory()[1234], kTail);
  // Nothing was loaded since the blackout, so the target is still the saved ramp.
  FadeInPalette(0);
  EXPECT_EQ(dac().entries, Ramp()) << "no steps: the target at once";
}

}  // namespace
}  // namespace platform
