/*
 * Turns the command line into an Options value, or into a one-line reason why it cannot. One
 * constant table drives it: ParseOptions looks up each argument by name, and the row's own `take`
 * function converts the value, checks its form and range and stores it. Rules that join several
 * options, such as what a headless run or a recording excludes, are tested after the loop, when
 * the order of the arguments no longer matters. An unknown argument is compared by edit distance
 * with the names in the same table to offer a suggestion. RunsHeadless then reads the filled
 * options to decide whether anything is shown.
 */
#include "platform/command_line/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host_support/message_text.h"

namespace platform {
namespace {

// Accepts the text only if the number fills it to the last character: "40" passes, while "40x", "
// 40", "+40" and the empty text fail. `*value` may already be written when the answer is false,
// since "40x" stores 40 before the leftover "x" is noticed.
template <typename Number>
bool ParseNumber(std::string_view text, Number* value) {
  // from_chars works on the bounds of the view, so no terminating zero is needed, and the host's
  // locale does not change what a decimal point is.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  // A number too large for the type comes back as an error here instead of wrapping round, so
  // callers need no overflow test of their own.
  return error == std::errc{} && end == text.data() + text.size();
}

// Recorded frames go to H.264 in 4:2:0, which needs even sides.
constexpr int kMinFrameSide = 16;
// The message of the --size row spells out 16 and 7680 as text, so a new limit has to be written
// there too.
constexpr int kMaxFrameSide = 7680;
// The --scale row names this limit in its message as well.
constexpr int kMaxScale = 8;

// Splits at the first 'x' and wants a whole number on each side: "960x720" gives 960 and 720,
// while "960x720x2" fails because "720x2" is not a number.
bool ParseFrameSize(std::string_view text, FrameSize* size) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  // Parsed into a local first, so a refused size leaves the caller's default as it was.
  FrameSize parsed;
  if (!ParseNumber(text.substr(0, x), &parsed.width) || !ParseNumber(text.substr(x + 1), &parsed.height)) {
    return false;
  }
  for (const int side : {parsed.width, parsed.height}) {
    // The lower limit also turns away zero and negative sides, which ParseNumber lets through for
    // an int. 961x720 fails on the odd 961.
    if (side < kMinFrameSide || side > kMaxFrameSide || side % 2 != 0) return false;
  }
  *size = parsed;
  return true;
}

// More pictures than the VGA's frames would only repeat them.
constexpr int kMaxTerminalRate = 70;

// An hour of one picture is already far past any use.
constexpr double kMaxHoldSeconds = 3600;

// Converts seconds, fractions allowed, to whole nanoseconds: "0.5" becomes 500,000,000. At the
// limit of 3600 the product is 3.6e12, far inside what llround's 64-bit result holds.
bool ParseSeconds(std::string_view text, Nanoseconds* duration) {
  double seconds = 0;
  // The range is written as a negated "inside" test because from_chars also reads "nan". Each
  // comparison with NaN is false, so this form refuses it, where `seconds < 0 || seconds >
  // kMaxHoldSeconds` would let it pass.
  if (!ParseNumber(text, &seconds) || !(seconds >= 0 && seconds <= kMaxHoldSeconds)) return false;
  *duration = std::llround(seconds * 1e9);
  return true;
}

// "HH:MM:SS", each part two digits in its range.
std::optional<TimeOfDay> ParseClock(std::string_view text) {
  // The length is tested first, which keeps the fixed positions read below inside the text.
  // "9:05:00" has seven characters and is refused: the leading zero is required.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  int parts[3];
  for (int i = 0; i < 3; ++i) {
    // The parts begin at 0, 3 and 6, two digits and a colon apart. Testing the characters by hand
    // keeps out signs, which a number parser would take in "-1".
    const char high = text[3 * i], low = text[3 * i + 1];
    if (high < '0' || high > '9' || low < '0' || low > '9') return std::nullopt;
    parts[i] = (high - '0') * 10 + (low - '0');
  }
  // 24:00:00 and a leap second such as 23:59:60 are refused.
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return TimeOfDay{static_cast<std::uint8_t>(parts[0]), static_cast<std::uint8_t>(parts[1]),
                   static_cast<std::uint8_t>(parts[2]), 0};
}

// Edits (insert, delete, replace, swap two neighbours) from `a` to `b`.
int EditDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the number of edits from the first i characters of `a` to the first j of `b`. The
  // extra row and column stand for the empty prefix, reached by i deletions or j insertions.
  std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // The three candidates are a deletion, an insertion, and a replacement, which costs 0 when
      // the characters already agree.
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
      // Two neighbours in swapped order count as one edit, not two replacements: "--siez" is 1
      // away from "--size". The tests on i and j come first because the lines after them look two
      // places back.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// Two edits at most: a slip of the fingers, not another word.
constexpr int kMaxSuggestionEdits = 2;

// The suggestion is also made for a word without dashes: "help" is two insertions away from
// "--help", just within the limit.
std::string UnknownArgument(std::string_view arg) {
  std::vector<std::string_view> names;
  for (const OptionRow& option : OptionTable()) names.push_back(option.name);
  const std::string_view nearest = NearestName(arg, names);
  std::string message = arg.starts_with("-") ? "unknown option " : "unexpected argument ";
  message += Quoted(arg);
  if (!nearest.empty()) message += "; did you mean " + std::string(nearest) + "?";
  return message;
}

// Switches and values in the order --help lists them. Each `take` checks the
// value's form and range; what depends on other options or on the show is
// checked once all are read.
constexpr OptionRow kOptions[] = {
    {"--headless", "", OptionValue::kNone, "no window; virtual time runs as fast as the host can go",
     [](std::string_view, Options* o) { return o->headless = true; }, ""},
    {"--window", "", OptionValue::kNone, "show the window even when tracing or recording",
     [](std::string_view, Options* o) { return o->window = true; }, ""},
    {"--terminal", "", OptionValue::kNone,
     "play in this terminal, graphics in coloured half blocks and text as text (also chosen when there is "
     "no display); not headless when tracing or recording",
     [](std::string_view, Options* o) { return o->terminal = true; }, ""},
    {"--terminal-rate", "N", OptionValue::kNumber,
     "pictures a second at most in the terminal, 1 to 70 (default 35)",
     [](std::string_view n, Options* o) {
       return ParseNumber(n, &o->terminal_rate) && o->terminal_rate >= 1 &&
              o->terminal_rate <= kMaxTerminalRate;
     },
     "a number of pictures a second from 1 to 70"},
    {"--terminal-colours", "COLOURS", OptionValue::kChoice,
     "the terminal's colours, `24bit`, `256` or `16`, whatever `COLORTERM` says",
     [](std::string_view name, Options* o) {
       // The position in the name list becomes the enum value, so the list and the enum must keep
       // the same order. "256" is found at index 1 and becomes the ColourDepth with value 1.
       // --format and --scaling work the same way.
       const auto* found = std::ranges::find(kColourDepthNames, name);
       if (found == std::end(kColourDepthNames)) return false;
       o->terminal_colours = static_cast<ColourDepth>(found - std::begin(kColourDepthNames));
       return true;
     },
     "24bit, 256 or 16", kColourDepthNames},
    {"--trace", "FILE", OptionValue::kFile, "one line per observable event (headless unless `--window`)",
     [](std::string_view path, Options* o) {
       o->trace_path = path;
       // An empty argument is refused because an empty path in Options means that no trace is
       // wanted.
       return !path.empty();
     },
     "a file name"},
    {"--press-esc", "N", OptionValue::kNumber, "from the N-th read of the keyboard port on, Esc is down",
     [](std::string_view n, Options* o) {
       // Zero is refused since the field uses it for "never".
       return ParseNumber(n, &o->press_esc_from_read) && o->press_esc_from_read != 0;
     },
     "a read count of 1 or more"},
    {"--heap", "BYTES", OptionValue::kNumber, "heap memory the PC has free (default 500000)",
     [](std::string_view n, Options* o) {
       // from_chars needs a plain integer to write to, and the field is an optional. It is set
       // only once the number is sound, so no value still means that --heap was not given.
       std::uint32_t bytes = 0;
       if (!ParseNumber(n, &bytes)) return false;
       o->heap_bytes = bytes;
       return true;
     },
     "a number of bytes"},
    {"--clock", "HH:MM:SS", OptionValue::kNumber,
     "the PC's time of day at power-on (default: this machine's local time; 12:00:00 when headless). The "
     "show's waits follow the clock's ticks, so a window started at 12:00:00 shows the very frames of a "
     "headless run or a recording",
     [](std::string_view text, Options* o) { return (o->clock = ParseClock(text)).has_value(); },
     "a time of day, HH:MM:SS"},
    {"--dir", "DIR", OptionValue::kFolder,
     "the host folder that is the PC's current folder, where `intro` opens `kuva1.pcx` (default: the "
     "current folder)",
     [](std::string_view folder, Options* o) {
       o->dir = folder;
       return !folder.empty();
     },
     "a folder"},
    {"--record", "FILE", OptionValue::kOutput,
     "record the show (headless unless `--window`): `.mp4` (H.264), `.mkv` (lossless FFV1, exact colours), "
     "`.webm` (VP9), each with the show's chapters; `.gif` (one picture each 1/50 s, the shortest delay "
     "players honour), `.webp` (animated, lossless, every frame at 14 or 15 ms), or a folder ending in `/` "
     "for one PNG per frame; VGA frame rate (70.086 Hz, exact time base)",
     [](std::string_view path, Options* o) {
       o->record_path = path;
       return !path.empty();
     },
     "a file or folder name"},
    {"--format", "FORMAT", OptionValue::kChoice,
     "the recording's format, `mp4`, `mkv`, `gif`, `webm` or `webp`, for a name without the extension to "
     "tell it (a device such as `/dev/stdout`, a pipe)",
     [](std::string_view name, Options* o) {
       const auto* found = std::ranges::find(kRecordingFormats, name);
       if (found == std::end(kRecordingFormats)) return false;
       o->record_format = static_cast<VideoFormat>(found - std::begin(kRecordingFormats));
       return true;
     },
     "mp4, mkv, gif, webm or webp", kRecordingFormats},
    {"--size", "WxH", OptionValue::kNumber,
     "the recording's frame size (default 960x720, even numbers); the 4:3 picture is centred in it",
     [](std::string_view size, Options* o) { return ParseFrameSize(size, &o->record_size); },
     "WIDTHxHEIGHT, even numbers from 16 to 7680"},
    {"--hold", "SECONDS", OptionValue::kNumber,
     "the recording ends on the last screen for SECONDS (default 3; 0 for a single frame), as the window "
     "holds it until a key",
     [](std::string_view seconds, Options* o) { return ParseSeconds(seconds, &o->record_hold); },
     "a number of seconds from 0 to 3600"},
    {"--xray", "", OptionValue::kNone,
     "record the x-ray view over the whole `--size`: the picture with each scanline's palette writes beside "
     "it, the palette (the frame's written entries marked), display memory, the offscreen buffer, the heap, "
     "the keyboard and the ports written",
     [](std::string_view, Options* o) { return o->record_xray = true; }, ""},
    {"--no-flash-notice", "", OptionValue::kNone,
     "no warning in the window or the terminal before a show's flashing (miniintro's noise burst)",
     [](std::string_view, Options* o) {
       // The assignment yields false, which ParseOptions would take for a malformed value, so true
       // is returned separately, unlike in the switches that set a flag to true.
       o->flash_notice = false;
       return true;
     },
     ""},
    {"--fullscreen", "", OptionValue::kNone, "start the window in fullscreen; Alt+Enter or F11 toggles it",
     [](std::string_view, Options* o) { return o->fullscreen = true; }, ""},
    {"--scale", "N", OptionValue::kNumber, "the first window is N times 320x240 (default 3)",
     [](std::string_view n, Options* o) {
       int scale = 0;
       if (!ParseNumber(n, &scale) || scale < 1 || scale > kMaxScale) return false;
       o->scale = scale;
       return true;
     },
     "a whole number from 1 to 8"},
    {"--scaling", "MODE", OptionValue::kChoice,
     "how the window scales the picture: `sharp` (the default) by whole dots first, then smoothly to the "
     "window, every row and column of dots as wide as the next, their edges blended; `nearest` each "
     "screen pixel the dot it falls on (at a fractional scale some rows of dots a pixel taller than "
     "others); `integer` whole dots only, the black around them: the largest picture within 5 % of 4:3, "
     "else the nearest to it, and without `--scale` a first window of 1600x1200 (a graphics dot 5x6 "
     "pixels, exactly 4:3), or 1280x1000 (4x5) on a smaller screen. Screenshots and recordings are the "
     "dots themselves, whatever the scaling",
     [](std::string_view mode, Options* o) {
       const auto* found = std::ranges::find(kScalingNames, mode);
       if (found == std::end(kScalingNames)) return false;
       o->scaling = static_cast<Scaling>(found - std::begin(kScalingNames));
       return true;
     },
     "sharp, nearest or integer", kScalingNames},
    {"--integer-scale", "", OptionValue::kNone, "the same as `--scaling integer`",
     [](std::string_view, Options* o) {
       // Writes the same field as --scaling, so whichever of the two comes later on the command
       // line wins.
       o->scaling = Scaling::kInteger;
       return true;
     },
     ""},
    {"--from", "TIME", OptionValue::kMoment,
     "start at TIME: seconds (`40`, `40.5`), `m:ss` (`1:05`, `1:05.5`) or a chapter (`starfield`); a "
     "recording records from there",
     [](std::string_view time, Options* o) {
       // Kept as text because a chapter can be looked up only once the show's map exists;
       // ResolveSpan in program.cpp does that.
       o->from = time;
       return !time.empty();
     },
     "a time (40, 40.5, 1:05) or a chapter"},
    {"--to", "TIME", OptionValue::kMoment,
     "stop at TIME; a chapter's name stops at that chapter's end; any time past the end is the end",
     [](std::string_view time, Options* o) {
       o->to = time;
       return !time.empty();
     },
     "a time (40, 40.5, 1:05) or a chapter"},
    {"--loop", "", OptionValue::kNone,
     "play the show (or the `--from`/`--to` span) again each time it ends, until closed; not with `--record`",
     [](std::string_view, Options* o) { return o->loop = true; }, ""},
    {"--version", "", OptionValue::kNone, "the program's name, version and the commit it was built from",
     [](std::string_view, Options* o) { return o->version = true; }, ""},
    {"--help", "", OptionValue::kNone, "the options, the player's keys and the show's chapters",
     [](std::string_view, Options* o) { return o->help = true; }, ""},
};

// Tells whether an option was typed at all, which Options cannot show when the value given equals
// the default, as with `--scaling sharp`.
bool Given(const std::vector<std::string_view>& given, std::string_view name) {
  return std::ranges::find(given, name) != given.end();
}

}  // namespace

std::span<const OptionRow> OptionTable() { return kOptions; }

// The result is a view of one of `names`, so it lives no longer than their text. program.cpp uses
// it for chapter names as well.
std::string_view NearestName(std::string_view text, std::span<const std::string_view> names) {
  std::string_view nearest;
  // Starts one past the limit, so the strict comparison below accepts 0 to 2 edits, and the
  // earlier name wins a tie. For "--form", "--format" is met first with 2 edits, then "--from"
  // replaces it with 1.
  int nearest_edits = kMaxSuggestionEdits + 1;
  for (const std::string_view name : names) {
    const int edits = EditDistance(text, name);
    if (edits < nearest_edits) nearest = name, nearest_edits = edits;
  }
  return nearest;
}

// Stops at the first bad argument, with the earlier ones already stored, so after a message the
// options are not fit for use. An option given twice keeps its last value.
std::optional<std::string> ParseOptions(int argc, char** argv, Options* options) {
  std::vector<std::string_view> given;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-h") arg = "--help";
    // Names must match in full, and a value has to be the next argument: "--size=960x720" matches
    // no row.
    const auto* option =
        std::ranges::find_if(kOptions, [&](const OptionRow& row) { return row.name == arg; });
    if (option == std::end(kOptions)) return UnknownArgument(arg);
    // The placeholder, not the row's `value` kind, decides whether an argument is consumed; a row
    // that takes a value must have one.
    const bool takes_value = !option->placeholder.empty();
    if (takes_value && i + 1 >= argc)
      return std::string(option->name) + " needs " + std::string(option->needs);
    // The next argument is taken as the value whatever it looks like, even one that starts with
    // dashes. The increment also keeps the loop from reading it again as an option.
    if (!option->take(takes_value ? std::string_view(argv[++i]) : std::string_view(), options)) {
      return std::string(option->name) + " needs " + std::string(option->needs);
    }
    // Stores the table's name, so -h is recorded as --help.
    given.push_back(option->name);
  }
  if (!options->trace_path.empty() && (!options->from.empty() || !options->to.empty())) {
    return "--trace covers one whole run from power-on: it takes no --from or --to";
  }
  if (options->headless) {
    for (const std::string_view name :
         {"--window", "--fullscreen", "--scale", "--scaling", "--integer-scale", "--terminal", "--loop"}) {
      if (Given(given, name)) return "--headless shows nothing: it takes no " + std::string(name);
    }
  }
  if (options->loop && !options->record_path.empty()) {
    return "--loop plays without end: a recording needs an end, so it takes no --loop";
  }
  // These fields have defaults or stay unset without a recording, so the check goes by what was
  // typed: `--hold 3` alone is refused although 3 is the default.
  if (options->record_path.empty()) {
    for (const std::string_view name : {"--format", "--size", "--hold", "--xray"}) {
      if (Given(given, name)) return std::string(name) + " applies to a recording: it needs --record FILE";
    }
  }
  return std::nullopt;
}

// --headless settles it at once; ParseOptions has already refused it together with --window or
// --terminal. Otherwise `--record a.mp4` alone runs headless, and adding --window shows the show
// while it records.
bool RunsHeadless(const Options& options) {
  if (options.headless) return true;
  return (!options.trace_path.empty() || !options.record_path.empty()) && !options.window &&
         !options.terminal;
}

}  // namespace platform
