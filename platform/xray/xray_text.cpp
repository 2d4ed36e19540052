/*
 * Turns an XrayFrame into plain lines of text: a header, the facts and a summary of the palette
 * writes. The public functions read the frame without changing it and build their lines from the
 * small helpers here. Heap and keyboard lines are given in either case, while what rests on the
 * frame's events is replaced by a "not gathered" line when there are none.
 */
#include "platform/xray/xray_text.h"

#include <algorithm>
#include <bitset>
#include <cstdio>

#include "platform/xray/xray_layout.h"

namespace platform {
namespace {

// Cuts a line at 95 characters. Text of unbounded length, such as the chapter and the entry list,
// is therefore appended by the callers and not passed through here.
std::string Printed(const char* format, auto... values) {
  char line[96];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// m:ss.cc of virtual time.
std::string Clock(Nanoseconds at) {
  // 17,630,000,000 ns make 1763 hundredths, shown as 0:17.63; what is left below a hundredth is
  // dropped.
  const long long hundredths = at / 10'000'000;
  return Printed("%lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
}

const char* KeyName(std::uint8_t scan_code) {
  // The release bit is masked off, so a key has the same name going down and coming up.
  switch (scan_code & ~kScanReleased) {
    case kScanEsc: return "Esc";
    case kScanEnter: return "Enter";
    default: return "key";
  }
}

// "0, 5-9, 200": the set entries, runs of three or more as ranges.
std::string EntryList(const std::bitset<256>& entries) {
  std::string list;
  for (int first = 0; first < 256; ++first) {
    if (!entries[first]) continue;
    int last = first;
    while (last + 1 < 256 && entries[last + 1]) ++last;
    if (!list.empty()) list += ", ";
    // Entries 5 to 9 give "5-9", but the pair 5 and 6 gives "5, 6", the second added by the next
    // line.
    list += last - first >= 2 ? Printed("%d-%d", first, last) : std::to_string(first);
    if (last - first == 1) list += ", " + std::to_string(last);
    // The loop's own step then goes on from the entry after the run.
    first = last;
  }
  return list;
}

// The writes on beam lines [first, end) (indices into xray.lines), as
// "LINES: the first to the last written, on how many of them".
std::string LinesWritten(const XrayFrame& xray, int first, int end, const char* lines) {
  int written = 0, writes = 0, top = 0, bottom = 0;
  for (int index = first; index < end; ++index) {
    if (xray.lines[index].writes == 0) continue;
    // The first written line sets `top`; `written` counts lines, not writes, and can be less than
    // the span from top to bottom.
    if (written++ == 0) top = index + kFirstBeamLine;
    bottom = index + kFirstBeamLine;
    writes += xray.lines[index].writes;
  }
  if (written == 0) return Printed("%s: none", lines);
  return Printed("%s: %d write%s, lines %d to %d, on %d of them", lines, writes, writes == 1 ? "" : "s", top,
                 bottom, written);
}

}  // namespace

std::string XrayHeader(const XrayFrame& xray) {
  std::string header = Printed("frame %lld  %s", static_cast<long long>(xray.frame), Clock(xray.at).c_str());
  if (!xray.chapter.empty()) header += "  " + xray.chapter;
  header += xray.video_mode == VideoMode::kGraphics ? "  mode 13h 320x200" : "  mode 03h text";
  return header;
}

std::vector<std::string> XrayFacts(const XrayFrame& xray) {
  std::vector<std::string> facts;
  facts.push_back(Printed("heap %u of %u bytes, %zu block%s", xray.heap_in_use, xray.heap_capacity,
                          xray.heap_blocks, xray.heap_blocks == 1 ? "" : "s"));
  const bool released = (xray.last_scan_code & kScanReleased) != 0;
  facts.push_back(Printed("port 60h %02Xh: %s %s, %llu reads", xray.last_scan_code,
                          KeyName(xray.last_scan_code), released ? "up" : "down",
                          static_cast<unsigned long long>(xray.keyboard_reads)));
  if (!xray.events_gathered) {
    facts.push_back("this frame's events: not gathered");
    return facts;
  }
  facts.push_back(Printed("DAC %d writes to %zu entr%s (framed)", xray.dac_writes, xray.written.count(),
                          xray.written.count() == 1 ? "y" : "ies"));
  std::vector<PortUse> ports = xray.ports;
  // Stable, so ports used equally often stay in the order they were first used.
  std::stable_sort(ports.begin(), ports.end(), [](const PortUse& a, const PortUse& b) {
    return a.reads + a.writes > b.reads + b.writes;
  });
  for (const PortUse& use : ports) {
    // Three lines are in already, which leaves room for six ports of the nine lines; the least
    // used are dropped.
    if (facts.size() == kXrayFactLines) break;
    std::string line = Printed("port %Xh", use.port);
    if (use.writes > 0) line += Printed(" out %u", use.writes);
    if (use.reads > 0) line += Printed(" in %u", use.reads);
    facts.push_back(line);
  }
  return facts;
}

std::vector<std::string> XrayPaletteWrites(const XrayFrame& xray) {
  if (!xray.events_gathered) return {"this frame's palette writes: not gathered"};
  const std::size_t entries = xray.written.count();
  if (entries == 0) return {"no palette writes"};
  // Indices 0 to 48 are the blank's 49 lines and 49 to 448 the visible 400, so the two summaries
  // meet without overlap.
  return {Printed("%d palette write%s to %zu entr%s: ", xray.dac_writes, xray.dac_writes == 1 ? "" : "s",
                  entries, entries == 1 ? "y" : "ies") +
              EntryList(xray.written),
          LinesWritten(xray, 0, -kFirstBeamLine, "in the blank before the frame"),
          LinesWritten(xray, -kFirstBeamLine, kBeamLines, "while the beam drew the frame")};
}

}  // namespace platform
