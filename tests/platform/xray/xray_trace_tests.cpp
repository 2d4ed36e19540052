// The x-ray view's DAC-write strip and palette marks against what the trace
// of the same run says: where the trace has the show wait for the retrace,
// switch modes or never wait, the strip has the palette written, and only
// there; the entries whose colour changed between two frames' ends are all
// marked.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "intro/sequence/sequence.h"
#include "miniintro/miniintro.h"
#include "platform/pc/costs.h"
#include "platform/pc/time_of_day.h"
#include "platform/pc/trace_crc32.h"
#include "platform/pc/vga_timing.h"
#include "platform/runner/headless_host.h"
#include "platform/runner/play_show.h"
#include "platform/runner/show_runner.h"
#include "platform/xray/xray_frame.h"
#include "tests/platform/show_folder_test.h"
#include "tests/platform/xray/xray_taker.h"

namespace platform {
namespace {

using vga_timing::kLinesPerFrame;

struct TracedEvent {
  std::string kind, arg;
  std::string crc;
  Nanoseconds at = 0;  // as traced, to the microsecond below
};

class XrayTraceTest : public ShowFolderTest {
 protected:
  // Plays `show` traced on `host`; the trace's events.
  std::vector<TracedEvent> PlayTraced(Show show, Host& taker) {
    ShowRunner runner(show, TicksFromTimeOfDay(kReproducibleStartTime));
    std::FILE* stream = std::tmpfile();
    EXPECT_NE(stream, nullptr);
    runner.StartTrace(stream, "probe", platform::TraceCrc32);
    PlayOn(runner, taker);
    std::rewind(stream);
    std::vector<TracedEvent> events;
    char line[256];
    while (std::fgets(line, sizeof line, stream) != nullptr) {
      if (line[0] == '#') continue;
      std::vector<std::string> words;
      for (const char* word = std::strtok(line, " \n"); word != nullptr; word = std::strtok(nullptr, " \n")) {
        words.emplace_back(word);
      }
      TracedEvent event;
      event.kind = words.front();
      if (words.size() == 4) event.arg = words[1];
      event.crc = words[words.size() - 2];
      event.at = std::stoll(words.back().substr(2)) * 1000;
      events.push_back(event);
    }
    std::fclose(stream);
    return events;
  }
};

// Frame k's events are those after the visible lines of frame k - 1 ended.
bool InFrame(Nanoseconds at, std::int64_t frame) {
  const auto end_of = [](std::int64_t k) { return vga_timing::LineStart(k * kLinesPerFrame + 400); };
  return at > end_of(frame - 1) - 1000 && at <= end_of(frame);
}

// The beam's line in frame `frame` at a traced time, which is cut to the
// microsecond: the line then, or the one before.
int LineOf(Nanoseconds at, std::int64_t frame) {
  return static_cast<int>(vga_timing::LineAt(at) - frame * kLinesPerFrame);
}

int FirstWrittenLine(const XrayFrame& xray) {
  for (int line = 0; line < kBeamLines; ++line) {
    if (xray.lines[line].writes > 0) return line + kFirstBeamLine;
  }
  return kVisibleBeamLines;
}

int LastWrittenLine(const XrayFrame& xray) {
  for (int line = kBeamLines - 1; line >= 0; --line) {
    if (xray.lines[line].writes > 0) return line + kFirstBeamLine;
  }
  return kFirstBeamLine - 1;
}

// Each entry whose colour differs from the frame before's is marked.
void ExpectChangedEntriesMarked(const std::map<std::int64_t, XrayFrame>& xrays) {
  for (const auto& [frame, xray] : xrays) {
    const auto before = xrays.find(frame - 1);
    if (before == xrays.end() || before->second.video_mode != xray.video_mode) continue;
    for (int entry = 0; entry < 256; ++entry) {
      if (xray.palette[entry] == before->second.palette[entry]) continue;
      EXPECT_TRUE(xray.written[entry]) << "frame " << frame << " entry " << entry;
    }
  }
}

bool operator==(const TracedEvent& a, const TracedEvent& b) {
  return a.kind == b.kind && a.arg == b.arg && a.crc == b.crc && a.at == b.at;
}

// Gathering the events changes nothing the show does: the trace of a run
// that gathers them is that of one that does not, event for event.
TEST_F(XrayTraceTest, GatheringTheEventsChangesNothingTheTraceSees) {
  for (const Show show : {Show(miniintro::RunMiniIntro), Show(intro::RunIntro)}) {
    XrayTaker gathering("", 0);
    HeadlessHost plain;
    const std::vector<TracedEvent> gathered = PlayTraced(show, gathering);
    EXPECT_GE(gathered.size(), 10u);
    EXPECT_TRUE(gathered == PlayTraced(show, plain));
  }
}

// The picture's black-out and fade-in: each step waits for the retrace and
// writes the 256 entries (768 components at a microsecond a port write,
// about 25 lines). The strip has them from the line of the traced retrace
// on, and only in frames the trace has a retrace in; the trace's screen
// check changes after it just when the palette did.
TEST_F(XrayTraceTest, IntrosFadeWritesEveryEntryRightAfterEachTracedRetrace) {
  XrayTaker taker("picture", 400);
  const std::vector<TracedEvent> events = PlayTraced(intro::RunIntro, taker);
  ASSERT_EQ(taker.xrays.size(), 400u);
  ExpectChangedEntriesMarked(taker.xrays);
  int fade_frames = 0;
  for (const auto& [frame, xray] : taker.xrays) {
    std::vector<std::size_t> retraces;
    for (std::size_t i = 0; i < events.size(); ++i) {
      if (events[i].kind == "retrace" && InFrame(events[i].at, frame)) retraces.push_back(i);
    }
    if (xray.dac_writes == 0) continue;
    ++fade_frames;
    ASSERT_EQ(retraces.size(), 1u) << "frame " << frame;
    const std::size_t retrace = retraces.front();
    EXPECT_EQ(xray.written.count(), 256u) << "frame " << frame;
    EXPECT_EQ(xray.dac_writes, 256) << "frame " << frame;
    const int traced_line = LineOf(events[retrace].at, frame);
    EXPECT_GE(FirstWrittenLine(xray), traced_line) << "frame " << frame;
    EXPECT_LE(FirstWrittenLine(xray), traced_line + 2) << "frame " << frame;
    EXPECT_LE(LastWrittenLine(xray) - FirstWrittenLine(xray), 26) << "frame " << frame;
    // The screen check the trace makes at the next event has changed just
    // when the palette has.
    const auto before = taker.xrays.find(frame - 1);
    ASSERT_NE(before, taker.xrays.end());
    ASSERT_LT(retrace + 1, events.size());
    EXPECT_EQ(events[retrace + 1].crc != events[retrace].crc, xray.palette != before->second.palette)
        << "frame " << frame;
  }
  EXPECT_EQ(fade_frames, 1 + 116);  // the black-out, then the fade's steps
}

// The noise burst never waits: the trace has nothing in its frames but the
// switch to mode 13h before it, and the strip has entry 0 written on every
// line from the moment that switch is done on (a mode set clears display
// memory first, most of a frame), and no other entry.
TEST_F(XrayTraceTest, MiniintrosNoiseBurstWritesEntryZeroOnEveryLineOnceTheTracedModeSwitchIsDone) {
  XrayTaker taker("noise", 60);
  const std::vector<TracedEvent> events = PlayTraced(miniintro::RunMiniIntro, taker);
  ASSERT_EQ(taker.xrays.size(), 60u);
  ExpectChangedEntriesMarked(taker.xrays);
  std::optional<Nanoseconds> burst_start;
  for (const auto& [frame, xray] : taker.xrays) {
    std::vector<TracedEvent> in_frame;
    for (const TracedEvent& event : events) {
      if (InFrame(event.at, frame)) in_frame.push_back(event);
    }
    if (!burst_start) {
      ASSERT_EQ(in_frame.size(), 1u) << "frame " << frame;
      ASSERT_EQ(in_frame[0].kind + " " + in_frame[0].arg, "mode 13");
      burst_start = in_frame[0].at + kModeSetNs;
    } else {
      EXPECT_TRUE(in_frame.empty()) << "frame " << frame << ": " << in_frame[0].kind;
    }
    // The traced moment is cut to the microsecond: the line it gives may be
    // the one before.
    const int start_line = std::max<int>(kFirstBeamLine, LineOf(*burst_start, frame));
    if (start_line >= kVisibleBeamLines) {
      EXPECT_EQ(xray.dac_writes, 0) << "frame " << frame;
      continue;
    }
    EXPECT_EQ(xray.written, std::bitset<256>(1)) << "frame " << frame;
    EXPECT_GE(FirstWrittenLine(xray), start_line) << "frame " << frame;
    for (int line = start_line + 1; line < kVisibleBeamLines; ++line) {
      const BeamLineWrites& on_line = xray.lines[line - kFirstBeamLine];
      EXPECT_GE(on_line.writes, 3) << "frame " << frame << " line " << line;
      EXPECT_EQ(on_line.entries, std::bitset<256>(1)) << "frame " << frame << " line " << line;
      // Red, green and blue in turn, around every pixel.
      const DacColour last = on_line.last_colour;
      EXPECT_TRUE(last == (DacColour{63, 0, 0}) || last == (DacColour{0, 63, 0}) ||
                  last == (DacColour{0, 0, 63}))
          << "frame " << frame << " line " << line;
    }
  }
}

}  // namespace
}  // namespace platform
