/*
 * Drives the title ramp, the title melt and the whole opening on the emulated PC within the test
 * process, then checks the DAC, display memory and virtual clock they leave behind. The two
 * whole-opening tests share a fixture that moves into a scratch folder, powers on and starts a
 * trace there; whether kuva1.pcx lies in that folder decides if the picture or the melted title is
 * left on show. The machine is global state, so each test starts from a power-on.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "intro/kernel/display.h"
#include "intro/kernel/font.h"
#include "intro/sequence/opening.h"
#include "intro/sequence/sequence.h"
#include "platform/pc/bios_video.h"
#include "platform/pc/clock.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/pcx_decoder.h"
#include "platform/pc/picture_unit.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/time_of_day.h"
#include "platform/pc/trace.h"
#include "platform/pc/trace_crc32.h"
#include "tests/intro/trace_lines.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"

namespace intro {
namespace {

namespace fs = std::filesystem;
using platform::dac;
using platform::DacColour;
using platform::display_memory;
using platform::virtual_clock;

double Seconds(platform::Nanoseconds ns) { return ns / 1e9; }

TEST(TitleRampTest, ShowsItsSampleEntriesAndLeavesBothEndsBlack) {
  platform::PowerOn(0);
  SetVideoMode(VideoMode::kGraphics);
  SetTitleRamp();
  // Red and green wrap at six bits. Red climbs by 12 an entry, so 5 shows 60 and 6 shows 72 & 63 =
  // 8; green climbs by 3 and first wraps at 22, where 66 & 63 = 2.
  const struct {
    int entry;
    DacColour shown;
  } samples[] = {{1, {12, 3, 0}},   {5, {60, 15, 0}},    {6, {8, 18, 0}},   {16, {0, 48, 1}},
                 {21, {60, 63, 1}}, {22, {8, 2, 1}},     {30, {40, 26, 2}}, {31, {52, 29, 2}},
                 {64, {0, 0, 5}},   {254, {40, 58, 21}}, {0, {0, 0, 0}},    {255, {0, 0, 0}}};
  for (const auto& s : samples) EXPECT_EQ(dac().entries[s.entry], s.shown) << "entry " << s.entry;
}

// The title melt written out plainly: in place, ascending, over the
// wrapping 64 KiB window.
void ReferenceMeltPass(std::array<std::uint8_t, 65536>& m) {
  for (std::int32_t i = 1; i <= 64000; ++i) {
    // The cast to 16 bits wraps negative offsets to the top of the window: i = 1 reads -639 as
    // 64897. For i above 640 the cells at i - 1 and i - 640 already hold this pass's results, so
    // the loop's direction matters.
    auto at = [&](std::int32_t o) { return m[static_cast<std::uint16_t>(o)]; };
    m[i] = static_cast<std::uint8_t>((at(i + 640) + at(i - 1) + at(i + 1) + at(i - 640)) >> 2);
  }
}

TEST(TitleMeltTest, RunsEightInPlacePassesBackToBackWithinTheTargetTime) {
  platform::PowerOn(0);
  SetVideoMode(VideoMode::kGraphics);
  DrawTitle(100, 100, 2, "from@the@makers@of");
  // A copy, taken before MeltTitle changes the screen, so both melts start from the same drawn
  // title.
  auto expected = display_memory();
  for (int pass = 0; pass < 8; ++pass) ReferenceMeltPass(expected);
  const platform::Nanoseconds start = virtual_clock().now;
  MeltTitle();
  const double seconds = Seconds(virtual_clock().now - start);
  EXPECT_EQ(display_memory(), expected);
  EXPECT_GE(seconds, 0.5);
  EXPECT_LE(seconds, 3.0);
  RecordProperty("title_melt_virtual_ms", static_cast<int>(seconds * 1000));
}

class OpeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.path();
    old_dir_ = fs::current_path();
    fs::current_path(dir_);
    platform::PowerOn(platform::TicksFromTimeOfDay({12, 0, 0, 0}));
    trace_ = std::fopen(trace_path().c_str(), "w");
    ASSERT_NE(trace_, nullptr);
    platform::StartTrace(trace_, "intro", platform::TraceCrc32);
  }
  void TearDown() override {
    platform::CloseTrace();
    // Null if fopen failed or Play has already closed the file; TearDown runs in both cases, even
    // after a failed assertion in SetUp.
    if (trace_ != nullptr) std::fclose(trace_);
    fs::current_path(old_dir_);
  }
  std::string trace_path() const { return (dir_ / "trace.txt").string(); }

  // Runs the opening; returns its trace.
  std::vector<TraceLine> Play() {
    RunOpening();
    // An absolute clock reading, on the same scale as the trace's times, so the picture test can
    // subtract one from the other.
    duration_ = Seconds(virtual_clock().now);
    platform::CloseTrace();
    // Closing flushes the buffered lines, so ReadTraceLines sees the whole trace.
    std::fclose(trace_);
    trace_ = nullptr;
    return ReadTraceLines(trace_path());
  }

  testing_support::ScratchFolder scratch_{"opening"};
  fs::path dir_, old_dir_;
  double duration_ = 0;
  std::FILE* trace_ = nullptr;
};

TEST_F(OpeningTest, ThePictureFadesInToItsOwnPaletteAndIsHeldSixToSevenSeconds) {
  fs::copy_file(SHIPPED_PICTURE, "kuva1.pcx");
  const auto lines = Play();
  EXPECT_EQ(platform::LastPictureError(), platform::PictureError::kNone);
  const std::string file = testing_support::ReadFile(SHIPPED_PICTURE);
  const platform::pcx::Decoded picture =
      platform::pcx::Decode({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
  ASSERT_EQ(picture.pixels.size(), 64000u);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(display_memory()[i], picture.pixels[i]) << i;
  for (int i = 0; i < 256; ++i)
    ASSERT_EQ(dac().entries[i],
              (DacColour{picture.palette[3 * i], picture.palette[3 * i + 1], picture.palette[3 * i + 2]}))
        << i;

  // Eight retraces under the title, the blackout's, then the 116 steps.
  int retraces = 0;
  double last_retrace = 0;
  for (const TraceLine& line : lines)
    if (line.kind == "retrace") ++retraces, last_retrace = Seconds(line.at);
  EXPECT_EQ(retraces, 8 + 1 + 116);
  const double hold = duration_ - last_retrace;
  EXPECT_GT(hold, 6.0);
  EXPECT_LE(hold, 7.0);
  RecordProperty("opening_virtual_ms", static_cast<int>(duration_ * 1000));
}

TEST_F(OpeningTest, WithoutThePictureTheRampFadesBackOverTheMeltedTitle) {
  SetVideoMode(VideoMode::kGraphics);
  DrawTitle(100, 100, 2, "from@the@makers@of");
  MeltTitle();
  const auto melted = display_memory();
  // Row 102, column 104: a lit pixel here keeps the comparison below from passing on an empty
  // screen.
  ASSERT_NE(melted[102 * 320 + 104], 0) << "the melt leaves a smear";

  platform::PowerOn(platform::TicksFromTimeOfDay({12, 0, 0, 0}));
  platform::keyboard().esc_from_read = 1;  // held from the start: the opening never looks
  Play();
  EXPECT_EQ(platform::LastPictureError(), platform::PictureError::kCannotOpen);
  EXPECT_EQ(platform::keyboard().reads, 0u);
  EXPECT_EQ(display_memory(), melted);
  for (int i = 1; i <= 254; ++i) {
    // The DAC keeps six bits of red and green, hence the masks; & yields an int, which the braces
    // would refuse to narrow without the casts.
    const DacBytes sent = TitleRampEntry(i);
    ASSERT_EQ(dac().entries[i], (DacColour{static_cast<std::uint8_t>(sent.red & 63),
                                           static_cast<std::uint8_t>(sent.green & 63), sent.blue}))
        << i;
  }
}

}  // namespace
}  // namespace intro
