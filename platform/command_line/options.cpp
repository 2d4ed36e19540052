#include "platform/command_line/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_support/message_text.h"
#include "platform/player/player_keys.h"

namespace platform {
namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number* value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc{} && end == text.data() + text.size();
}

// Recorded frames go to H.264 in 4:2:0, which needs even sides.
constexpr int kMinFrameSide = 16;
constexpr int kMaxFrameSide = 7680;
constexpr int kMaxScale = 8;

bool ParseFrameSize(std::string_view text, FrameSize* size) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  FrameSize parsed;
  if (!ParseNumber(text.substr(0, x), &parsed.width) || !ParseNumber(text.substr(x + 1), &parsed.height)) {
    return false;
  }
  for (const int side : {parsed.width, parsed.height}) {
    if (side < kMinFrameSide || side > kMaxFrameSide || side % 2 != 0) return false;
  }
  *size = parsed;
  return true;
}

// More pictures than the VGA's frames would only repeat them.
constexpr int kMaxTerminalRate = 70;

// An hour of one picture is already far past any use.
constexpr double kMaxHoldSeconds = 3600;

bool ParseSeconds(std::string_view text, Nanoseconds* duration) {
  double seconds = 0;
  if (!ParseNumber(text, &seconds) || !(seconds >= 0 && seconds <= kMaxHoldSeconds)) return false;
  *duration = std::llround(seconds * 1e9);
  return true;
}

// "HH:MM:SS", each part two digits in its range.
std::optional<TimeOfDay> ParseClock(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  int parts[3];
  for (int i = 0; i < 3; ++i) {
    const char high = text[3 * i], low = text[3 * i + 1];
    if (high < '0' || high > '9' || low < '0' || low > '9') return std::nullopt;
    parts[i] = (high - '0') * 10 + (low - '0');
  }
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return TimeOfDay{static_cast<std::uint8_t>(parts[0]), static_cast<std::uint8_t>(parts[1]),
                   static_cast<std::uint8_t>(parts[2]), 0};
}

// Every option ParseOptions knows, for the nearest one to a mistyped name.
constexpr std::string_view kOptionNames[] = {
    "--help",      "--headless",   "--window", "--terminal",      "--terminal-rate", "--trace",
    "--press-esc", "--heap",       "--dir",    "--record",        "--clock",         "--size",
    "--hold",      "--fullscreen", "--scale",  "--integer-scale", "--from",          "--to",
};

// Edits (insert, delete, replace, swap two neighbours) from `a` to `b`.
int EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// Two edits at most: a slip of the fingers, not another word.
constexpr int kMaxSuggestionEdits = 2;

std::string UnknownArgument(std::string_view arg) {
  std::string_view nearest;
  int nearest_edits = kMaxSuggestionEdits + 1;
  for (const std::string_view name : kOptionNames) {
    const int edits = EditDistance(arg, name);
    if (edits < nearest_edits) nearest = name, nearest_edits = edits;
  }
  std::string message = arg.starts_with("-") ? "unknown option " : "unexpected argument ";
  message += Quoted(arg);
  if (!nearest.empty()) message += "; did you mean " + std::string(nearest) + "?";
  return message;
}

}  // namespace

std::optional<std::string> ParseOptions(int argc, char** argv, Options* options) {
  bool size_given = false, hold_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      options->help = true;
    } else if (arg == "--headless") {
      options->headless = true;
    } else if (arg == "--window") {
      options->window = true;
    } else if (arg == "--terminal") {
      options->terminal = true;
    } else if (arg == "--terminal-rate") {
      const auto n = value();
      if (!n || !ParseNumber(*n, &options->terminal_rate) || options->terminal_rate < 1 ||
          options->terminal_rate > kMaxTerminalRate) {
        return "--terminal-rate needs a number of pictures a second from 1 to 70";
      }
    } else if (arg == "--trace") {
      const auto path = value();
      if (!path || path->empty()) return "--trace needs a file name";
      options->trace_path = *path;
    } else if (arg == "--press-esc") {
      const auto n = value();
      if (!n || !ParseNumber(*n, &options->press_esc_from_read) || options->press_esc_from_read == 0) {
        return "--press-esc needs a read count of 1 or more";
      }
    } else if (arg == "--heap") {
      const auto n = value();
      std::uint32_t bytes = 0;
      if (!n || !ParseNumber(*n, &bytes)) return "--heap needs a number of bytes";
      options->heap_bytes = bytes;
    } else if (arg == "--clock") {
      const auto text = value();
      options->clock = text ? ParseClock(*text) : std::nullopt;
      if (!options->clock) return "--clock needs a time of day, HH:MM:SS";
    } else if (arg == "--dir") {
      const auto folder = value();
      if (!folder || folder->empty()) return "--dir needs a folder";
      options->dir = *folder;
    } else if (arg == "--record") {
      const auto path = value();
      if (!path || path->empty()) return "--record needs a file or folder name";
      options->record_path = *path;
    } else if (arg == "--size") {
      const auto size = value();
      if (!size || !ParseFrameSize(*size, &options->record_size)) {
        return "--size needs WIDTHxHEIGHT, even numbers from 16 to 7680";
      }
      size_given = true;
    } else if (arg == "--hold") {
      const auto seconds = value();
      if (!seconds || !ParseSeconds(*seconds, &options->record_hold)) {
        return "--hold needs a number of seconds from 0 to 3600";
      }
      hold_given = true;
    } else if (arg == "--fullscreen") {
      options->fullscreen = true;
    } else if (arg == "--scale") {
      const auto n = value();
      if (!n || !ParseNumber(*n, &options->scale) || options->scale < 1 || options->scale > kMaxScale) {
        return "--scale needs a whole number from 1 to 8";
      }
    } else if (arg == "--integer-scale") {
      options->integer_scale = true;
    } else if (arg == "--from" || arg == "--to") {
      const auto time = value();
      if (!time || time->empty()) return std::string(arg) + " needs a time (40, 40.5, 1:05) or a chapter";
      (arg == "--from" ? options->from : options->to) = *time;
    } else {
      return UnknownArgument(arg);
    }
  }
  if (!options->trace_path.empty() && (!options->from.empty() || !options->to.empty())) {
    return "--trace covers one whole run from power-on: it takes no --from or --to";
  }
  if (options->record_path.empty()) {
    if (size_given) return "--size applies to a recording: it needs --record FILE";
    if (hold_given) return "--hold applies to a recording: it needs --record FILE";
  }
  return std::nullopt;
}

bool RunsHeadless(const Options& options) {
  if (options.headless) return true;
  return (!options.trace_path.empty() || !options.record_path.empty()) && !options.window &&
         !options.terminal;
}

std::string UsageText(const char* program, const std::string& chapters) {
  std::string keys;
  for (const std::string& line : PlayerKeyHelp()) keys += "  " + line + "\n";
  return std::string("usage: ") + program +
         " [options]\n"
         "Plays the show in a window at the VGA's 70 Hz. Esc is the PC's Esc key, which\n"
         "stops intro early; when the show has ended, its last screen stays until a key\n"
         "is pressed (the title, or the terminal's bottom line, says so).\n"
         "  --headless        no window; virtual time runs as fast as the host can go\n"
         "  --window          show the window even when tracing\n"
         "  --terminal        play in this terminal, graphics in coloured half blocks and\n"
         "                    text as text; also chosen when there is no display\n"
         "  --terminal-rate N pictures a second at most in the terminal (default 35)\n"
         "  --trace FILE      write one line per observable event to FILE (headless\n"
         "                    unless --window is given)\n"
         "  --press-esc N     from the N-th read of the keyboard port on, Esc is down\n"
         "  --heap BYTES      heap memory the PC has free (default 500000)\n"
         "  --clock HH:MM:SS  the PC's time of day at power-on (default: this machine's;\n"
         "                    12:00:00 when headless); the same time, the same pictures\n"
         "  --dir DIR         the PC's current folder, where intro finds kuva1.pcx\n"
         "                    (default: this one)\n"
         "  --record FILE     record the show: .mp4 (H.264), .mkv (lossless), .gif, or\n"
         "                    a folder ending in / for one PNG per frame (headless\n"
         "                    unless --window is given)\n"
         "  --size WxH        the recording's frame size (default 960x720); the 4:3\n"
         "                    picture is centred in it\n"
         "  --hold SECONDS    the recording ends on its last screen for SECONDS\n"
         "                    (default 3; 0 for a single frame)\n"
         "  --fullscreen      start in fullscreen (Alt+Enter or F11 toggles it)\n"
         "  --scale N         the first window is N times 320x240 (default 3)\n"
         "  --integer-scale   every dot of the picture a whole number of screen pixels\n"
         "  --from TIME       start there: seconds (40, 40.5), m:ss (1:05) or a chapter;\n"
         "                    a recording records from there\n"
         "  --to TIME         stop there (a chapter: at its end); past the end is the end\n"
         "  --help            this text\n"
         "Keys in the window and the terminal:\n" +
         keys +
         "  F12        screenshots as PNG files (window)\n"
         "Chapters: " +
         chapters + "\n";
}

}  // namespace platform
