#include "platform/xray/xray_text.h"

#include <algorithm>
#include <cstdio>

#include "platform/xray/xray_layout.h"

namespace platform {
namespace {

std::string Printed(const char* format, auto... values) {
  char line[96];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// m:ss.cc of virtual time.
std::string Clock(Nanoseconds at) {
  const long long hundredths = at / 10'000'000;
  return Printed("%lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
}

const char* KeyName(std::uint8_t scan_code) {
  switch (scan_code & ~kScanReleased) {
    case kScanEsc: return "Esc";
    case kScanEnter: return "Enter";
    default: return "key";
  }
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
  std::ranges::stable_sort(
      ports, [](const PortUse& a, const PortUse& b) { return a.reads + a.writes > b.reads + b.writes; });
  for (const PortUse& use : ports) {
    if (facts.size() == kXrayFactLines) break;
    std::string line = Printed("port %Xh", use.port);
    if (use.writes > 0) line += Printed(" out %u", use.writes);
    if (use.reads > 0) line += Printed(" in %u", use.reads);
    facts.push_back(line);
  }
  return facts;
}

}  // namespace platform
