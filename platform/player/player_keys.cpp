#include "platform/player/player_keys.h"

#include <algorithm>

namespace platform {
namespace {

// What a few keys do in the window and in the terminal (empty: nothing
// there), and, where the two differ, in words for both.
struct KeyRow {
  std::string_view keys;
  std::string_view window;
  std::string_view terminal;
  std::string_view both;
};

// The window's effects at most 36 columns with their keys (the smallest
// window's), and few enough lines that intro's chapters fit below them there
// and on a phone's page.
constexpr KeyRow kKeyRows[] = {
    {"Space", "pause, resume (Esc: PC's)", "pause, resume (Esc: PC's)", ""},
    {". ,", "frame on, back (paused)", "frame on, back (paused)", ""},
    {"Right Left", "5 s on, back (Shift 1 s)", "5 s on, back (Shift 1 s)", ""},
    {"Up Down Home End", "30 s; start; end", "30 s; start; end", ""},
    {"PgDn PgUp", "next, previous chapter", "next, previous chapter", ""},
    {"] [ Bksp", "speed x2, /2, 1x", "speed x2, /2, 1x", ""},
    // No key comes up in a terminal: there 'r' starts and stops.
    {"r l", "reverse (held), A-B loop", "reverse (on, off), A-B loop",
     "reverse (held; terminal: on, off), A-B loop"},
    {"F1 ? q", "these keys; close", "these keys; close", ""},
    {"F11 f", "full screen (Alt+Enter)", "", ""},
    {"F12 s Ctrl+R", "screenshots; record", "", ""},
    {"Ctrl+Z", "", "stop; fg plays on", ""},
};

std::string EffectIn(const KeyRow& row, KeyList list) {
  switch (list) {
    case KeyList::kWindow: return std::string(row.window);
    case KeyList::kTerminal: return std::string(row.terminal);
    case KeyList::kBoth: break;
  }
  if (!row.both.empty()) return std::string(row.both);
  if (row.terminal.empty()) return "window: " + std::string(row.window);
  if (row.window.empty()) return "terminal: " + std::string(row.terminal);
  return std::string(row.window);
}

}  // namespace

std::vector<KeyHelp> PlayerKeyTable(KeyList list) {
  std::vector<KeyHelp> table;
  for (const KeyRow& row : kKeyRows) {
    std::string effect = EffectIn(row, list);
    if (!effect.empty()) table.push_back({std::string(row.keys), std::move(effect)});
  }
  return table;
}

std::vector<std::string> PlayerKeyHelp(KeyList list) {
  std::vector<std::string> lines;
  for (const KeyHelp& key : PlayerKeyTable(list)) {
    std::string line = key.keys;
    line.resize(std::max(kPlayerKeyColumns, line.size() + 1), ' ');
    lines.push_back(line + " " + key.effect);
  }
  return lines;
}

}  // namespace platform
