#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc/bios_video.h"
#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/trace.h"

namespace platform {
namespace {

// The hash on each line of a trace: the field before the time.
std::vector<std::string> TracedHashes(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> hashes;
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    const std::size_t time = line.rfind(" t=");
    hashes.push_back(line.substr(line.rfind(' ', time - 1) + 1, 8));
  }
  return hashes;
}

std::string Hex(std::uint32_t crc) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", crc);
  return text;
}

struct Change {
  const char* what;
  VideoMode mode;
  std::function<void()> make;
};

// A hash is reused only while nothing it covers has changed: every change,
// however small or far from the last, shows in the next event's hash.
TEST(TraceTest, EachEventHashesTheScreenAsItIsThen) {
  constexpr std::uint32_t kBlock = HashedScreen::kBlockBytes;
  const std::vector<Change> changes = {
      {"first shown byte", VideoMode::kGraphics, [] { display_memory()[0] ^= 1; }},
      {"last byte of the window", VideoMode::kGraphics, [] { display_memory()[65535] ^= 0x80; }},
      // Display memory is hashed in blocks, each again only when it changed.
      {"last byte of a block", VideoMode::kGraphics, [] { display_memory()[kBlock - 1] ^= 4; }},
      {"first byte of the next block", VideoMode::kGraphics, [] { display_memory()[kBlock] ^= 4; }},
      {"a byte in every block", VideoMode::kGraphics,
       [] {
         for (std::uint32_t at = 0; at < kDisplayMemorySize; at += kBlock + 1) ++display_memory()[at];
       }},
      {"display memory while text was shown", VideoMode::kText,
       [] {
         display_memory()[40000] += 3;
         video_mode() = video_mode() == VideoMode::kText ? VideoMode::kGraphics : VideoMode::kText;
       }},
      {"blue of the last DAC entry", VideoMode::kGraphics, [] { dac().entries[255].blue ^= 1; }},
      {"red of the first DAC entry", VideoMode::kGraphics, [] { dac().entries[0].red ^= 0x20; }},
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
    StartTrace(stream, "test");
    std::vector<std::string> expected;
    for (int round = 0; round < 3; ++round) {
      TraceEvent(TraceKind::kRetrace);
      expected.push_back(Hex(ScreenStateCrc()));
      TraceEvent(TraceKind::kKey);  // nothing changed in between
      expected.push_back(expected.back());
      change.make();
    }
    TraceEvent(TraceKind::kExit);
    expected.push_back(Hex(ScreenStateCrc()));
    CloseTrace();
    std::fclose(stream);
    EXPECT_EQ(TracedHashes(path), expected) << change.what;
    EXPECT_NE(expected[1], expected[2]) << change.what << " does not change the hash";
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace platform
