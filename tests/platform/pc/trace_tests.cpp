/*
 * Checks that the trace writes the right screen hash and the exact text for each event. Each
 * change to the screen is made between events of a small trace, while the test collects the hashes
 * it expects from ScreenStateCrc. The finished file is then read back and compared, so a hash kept
 * too long shows as a mismatch. The changes aim at the edges of that reuse: block borders, the
 * wrap at the end of the window, the palette and the mode.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pc/bios_video.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/trace.h"
#include "platform/pc/trace_crc32.h"
#include "tests/support/read_file.h"
#include "tests/support/screen_state_crc.h"

namespace platform {
namespace {

// The hash on each line of a trace: the field before the time.
std::vector<std::string> TracedHashes(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> hashes;
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    // Searched from the right, so spaces in an event's argument do no harm. In "mode 13 0123abcd
    // t=0" the last space before " t=" is the one in front of the hash.
    const std::size_t time = line.rfind(" t=");
    hashes.push_back(line.substr(line.rfind(' ', time - 1) + 1, 8));
  }
  return hashes;
}

std::string Hex(std::uint32_t crc) {
  // Eight digits and the terminating zero; the padding matches the fixed width that TracedHashes
  // cuts out.
  char text[9];
  std::snprintf(text, sizeof text, "%08x", crc);
  return text;
}

// One way to change the screen, starting in `mode`. `make` runs three times in a trace, so it must
// alter the state again on each call, not just set a fixed value.
struct Change {
  const char* what;
  VideoMode mode;
  std::function<void()> make;
};

// A store through the display paths that flips `bits` of the byte at
// `offset`.
void StoreFlipped(std::uint16_t offset, std::uint8_t bits) {
  WriteDisplay(offset, static_cast<std::uint8_t>(display_memory()[offset] ^ bits));
}

// A hash is reused only while nothing it covers has changed: every change,
// however small or far from the last, shows in the next event's hash.
TEST(TraceTest, EachEventHashesTheScreenAsItIsThen) {
  constexpr std::uint32_t kBlock = HashedScreen::kBlockBytes;
  const std::vector<Change> changes = {
      {"first shown byte", VideoMode::kGraphics, [] { StoreFlipped(0, 1); }},
      {"last byte of the window", VideoMode::kGraphics, [] { StoreFlipped(65535, 0x80); }},
      // Display memory is hashed in blocks, each again only when it changed.
      {"last byte of a block", VideoMode::kGraphics, [] { StoreFlipped(kBlock - 1, 4); }},
      {"first byte of the next block", VideoMode::kGraphics, [] { StoreFlipped(kBlock, 4); }},
      {"a byte in every block", VideoMode::kGraphics,
       [] {
         // A step of one block and one byte puts store n at byte n of block n (while n is below
         // the block size), so the position within the block varies too.
         for (std::uint32_t at = 0; at < kDisplayMemorySize; at += kBlock + 1) {
           StoreFlipped(static_cast<std::uint16_t>(at), 1);
         }
       }},
      // Stores that wrap past the end of the window reach its first block.
      {"a word across the end", VideoMode::kGraphics,
       [] {
         const DisplayMemory& m = display_memory();
         // The low byte at 65535 keeps its value and only the high byte, which wraps to offset 0,
         // differs. The hash is right only if the first block is marked.
         WriteDisplayWord(65535, static_cast<std::uint16_t>(m[65535] | (m[0] ^ 2) << 8));
       }},
      {"a run of stores across the end", VideoMode::kGraphics,
       [] {
         const DisplayMemory& m = display_memory();
         // The first three bytes are what memory already holds; only the fourth, wrapped to offset
         // 1, is new.
         const std::uint8_t bytes[] = {m[65534], m[65535], m[0], static_cast<std::uint8_t>(m[1] ^ 8)};
         WriteDisplayRun(65534, bytes, 1);
       }},
      // A long copy while tracing marks only the blocks it changes.
      {"a frame copied whole, one byte of it changed", VideoMode::kGraphics,
       [] {
         std::vector<std::uint8_t> frame(display_memory().begin(), display_memory().begin() + 64000);
         frame[30000] ^= 0x10;
         WriteDisplayRun(0, frame, 2);
         // Marking few blocks must not mean storing too little: memory has to equal the whole
         // frame afterwards.
         EXPECT_TRUE(std::equal(frame.begin(), frame.end(), display_memory().begin()));
       }},
      {"frames copied whole, each changed in a block the one before left as it was", VideoMode::kGraphics,
       [] {
         // Static, so that each call moves five blocks on from the last. The block changed the
         // time before is now copied unchanged and must keep its newer hash.
         static std::uint32_t changed_at = 1000;
         changed_at = (changed_at + 5 * kBlock) % 64000;
         std::vector<std::uint8_t> frame(display_memory().begin(), display_memory().begin() + 64000);
         frame[changed_at] ^= 0x10;
         WriteDisplayRun(0, frame, 2);
         EXPECT_TRUE(std::equal(frame.begin(), frame.end(), display_memory().begin()));
       }},
      {"a copy from within a block, changed in its last block only", VideoMode::kGraphics,
       [] {
         std::vector<std::uint8_t> bytes(display_memory().begin() + 100, display_memory().begin() + 5100);
         bytes.back() ^= 0x40;
         WriteDisplayRun(100, bytes, 1);
         EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), display_memory().begin() + 100));
       }},
      {"a fill across the end", VideoMode::kGraphics,
       [] { FillDisplayRun(64512, static_cast<std::uint8_t>(display_memory()[0] + 1), 1025, 1); }},
      {"display memory while text was shown", VideoMode::kText,
       [] {
         StoreFlipped(40000, 3);
         // Starting in text mode, the first and third calls store while text is shown and then
         // switch to graphics, where the hash must include that store.
         video_mode() = video_mode() == VideoMode::kText ? VideoMode::kGraphics : VideoMode::kText;
       }},
      {"blue of the last DAC entry", VideoMode::kGraphics, [] { dac().entries[255].blue ^= 1; }},
      {"red of the first DAC entry", VideoMode::kGraphics, [] { dac().entries[0].red ^= 0x20; }},
      // The palette's hash is kept while only blocks change.
      {"a byte and a DAC entry at once", VideoMode::kGraphics,
       [] {
         StoreFlipped(20000, 1);
         dac().entries[7].green ^= 1;
       }},
      {"a byte or a DAC entry by turns", VideoMode::kGraphics,
       [] {
         // Goes DAC, byte, DAC over the three rounds, so each time the kept hash of one part has
         // to be joined with a new hash of the other.
         static bool entry = false;
         entry = !entry;
         if (entry) {
           dac().entries[128].red ^= 2;
         } else {
           StoreFlipped(50000, 2);
         }
       }},
      {"a character", VideoMode::kText, [] { WriteText("x"); }},
      {"the last character", VideoMode::kText, [] { text_screen().characters.back() = 'z'; }},
      {"the mode", VideoMode::kText,
       [] { video_mode() = video_mode() == VideoMode::kText ? VideoMode::kGraphics : VideoMode::kText; }},
  };
  const std::string path = ::testing::TempDir() + "trace_test.trace";
  for (const Change& change : changes) {
    PowerOn(0);
    BiosSetVideoMode(change.mode);
    std::FILE* stream = std::fopen(path.c_str(), "w");
    ASSERT_NE(stream, nullptr);
    StartTrace(stream, "test", platform::TraceCrc32);
    std::vector<std::string> expected;
    // Each round expects two equal hashes, then makes the change, so the third change is seen only
    // by the exit event: seven hashes in all.
    for (int round = 0; round < 3; ++round) {
      TraceEvent(TraceKind::kRetrace);
      expected.push_back(Hex(testing_support::ScreenStateCrc()));
      TraceEvent(TraceKind::kKey);  // nothing changed in between
      expected.push_back(expected.back());
      change.make();
    }
    TraceEvent(TraceKind::kExit);
    expected.push_back(Hex(testing_support::ScreenStateCrc()));
    CloseTrace();
    // The file is read back only after this, since fclose writes out what stdio still buffers.
    std::fclose(stream);
    EXPECT_EQ(TracedHashes(path), expected) << change.what;
    // Entry 1 is from before the first change and entry 2 from after it. If they were equal, the
    // comparison above would prove nothing about this change.
    EXPECT_NE(expected[1], expected[2]) << change.what << " does not change the hash";
  }
  std::remove(path.c_str());
}

TEST(TraceTest, ALineHoldsTheKindItsArgumentWholeTheHashAndTheTime) {
  const std::string path = ::testing::TempDir() + "trace_line_test.trace";
  PowerOn(0);
  std::FILE* stream = std::fopen(path.c_str(), "w");
  ASSERT_NE(stream, nullptr);
  StartTrace(stream, "test", platform::TraceCrc32);
  // One hash serves all three lines, because neither the events nor setting the clock alters the
  // screen.
  const std::string hash = Hex(testing_support::ScreenStateCrc());
  const std::string long_argument(100, 'x');
  TraceEvent(TraceKind::kKey);
  TraceEvent(TraceKind::kMode, "13");
  // The largest signed 64-bit count of nanoseconds; the trace drops the last three digits, leaving
  // 9223372036854775.
  virtual_clock().now = 9'223'372'036'854'775'807;  // the latest time, to the microsecond
  TraceEvent(TraceKind::kDelay, long_argument);
  CloseTrace();
  std::fclose(stream);
  const std::string text = testing_support::ReadFile(path);
  EXPECT_EQ(text, "# test trace 1\nkey " + hash + " t=0\nmode 13 " + hash + " t=0\ndelay " + long_argument +
                      " " + hash + " t=9223372036854775\n");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace platform
