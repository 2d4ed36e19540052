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
    {"F1 ? q o O", "keys; close; time, frame", "keys; close; time, frame",
     "these keys; close; the time and the frame (O: kept on screen)"},
    // The x-ray view is the window's alone: its keys share a line there.
    {"F11 f i I", "full screen; x-ray, kept", "", ""},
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

std::vector<std::string> PlayerKeyHelp(KeyList list) {
  std::vector<std::string> lines;
  for (const KeyRow& row : kKeyRows) {
    const std::string effect = EffectIn(row, list);
    if (effect.empty()) continue;
    std::string line(row.keys);
    line.resize(std::max(kPlayerKeyColumns, line.size() + 1), ' ');
    lines.push_back(line + " " + effect);
  }
  return lines;
}

namespace {

// clang-format off
constexpr PlayerKeyRow kKeys[] = {
    {"Space", "pause and resume: virtual time stops and the picture stays; in the window the title says "
              "\"paused\""},
    {"`.`, `,`", "one frame on, one frame back, paused"},
    {"Right, Left", "5 s on, 5 s back"},
    {"Shift+Right, Shift+Left", "1 s on, 1 s back"},
    {"Up, Down", "30 s on, 30 s back"},
    {"Home, End", "the show again from power-on; the last screen"},
    {"Page Down, Page Up", "the start of the next chapter; the start of this one, or within its first second "
                           "the previous one"},
    {"`]`, `[`", "twice, half the speed, from 1/8x to 8x"},
    {"Backspace", "the speed back to 1x"},
    {"`r`", "backwards at the current speed, each frame the very picture a forward run shows there: in the "
            "window while `r` is held, in the terminal until `r` is pressed again"},
    {"`l`", "a loop: the first press marks its start, the second its end (the span between them then plays "
            "again and again), the third clears it"},
    {"`o`, `O`", "the time, the length, the chapter and the frame for a moment; `O` keeps them on screen while "
                 "playing, until pressed again"},
    {"F1, `?`", "these keys and the chapters"},
    {"F11, `f`, Alt+Enter", "full screen and back, in the window (a double click does it too)"},
    {"F12, `s`", "two screenshots in the current folder, in the window"},
    {"Ctrl+R", "start and stop recording what plays, in the window"},
    {"`i`, `I`", "the x-ray view, in the window: what the frame did inside the PC beside its picture; `i` "
                 "shows it for a few seconds, `I` keeps it until pressed again"},
    {"`q`", "close, as closing the window does"},
    {"Ctrl+Z", "in the terminal: give the terminal back and stop the program; `fg` plays on"},
    {"Esc", "the PC's Esc key: `intro` ends early; while paused it resumes the show, which sees Esc at once"},
};
// clang-format on

}  // namespace

std::span<const PlayerKeyRow> PlayerKeyTable() { return kKeys; }

}  // namespace platform
