// The command line of the platform. The show itself takes no arguments;
// these choose how the emulated PC is shown and observed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/host_support/picture_fit.h"
#include "platform/pc/time_of_day.h"
#include "platform/pc/virtual_clock.h"
#include "platform/recorder/frame_sink.h"
#include "platform/recorder/video_file_sink.h"
#include "platform/terminal/terminal_colours.h"

namespace platform {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool window = false;
  bool terminal = false;
  int terminal_rate = 35;                       // pictures a second at most in the terminal
  std::optional<ColourDepth> terminal_colours;  // none: as COLORTERM promises
  std::string trace_path;
  std::uint64_t press_esc_from_read = 0;  // 0: never
  std::optional<std::uint32_t> heap_bytes;
  // The PC's time of day at power-on (none: the host's local time, or the
  // reproducible start time when headless).
  std::optional<TimeOfDay> clock;
  std::string dir;  // the host folder that is the PC's current folder ("": ours)
  // Recording: a file whose extension names the format, or a folder (ending
  // in '/') for one PNG per frame.
  std::string record_path;
  // The format of a recording whose name has no extension to tell it (a
  // device, a pipe); none: the name's.
  std::optional<VideoFormat> record_format;
  FrameSize record_size;
  Nanoseconds record_hold = 3'000'000'000;  // how long the last screen stands at the end
  bool record_xray = false;                 // the recording is of the x-ray view
  // The window.
  bool fullscreen = false;
  std::optional<int> scale;  // the first window is scale x (320x240); none: the window's choice
  Scaling scaling = Scaling::kSharp;
  // A show that flashes is warned of in the window and the terminal.
  bool flash_notice = true;
  // The span of the show to play or record: a time or a chapter, resolved
  // once the show's chapters are known (empty: from the start, to the end).
  std::string from;
  std::string to;
  bool loop = false;  // the span again each time it ends
};

// What an option's value is, for a shell completing it.
enum class OptionValue {
  kNone,    // a switch, taking no value
  kNumber,  // a number or a size: nothing to complete
  kFile,    // a file to write
  kOutput,  // a file or a folder ending in '/'
  kFolder,  // a folder
  kMoment,  // a time or one of the show's chapters
  kChoice,  // one of the row's `choices`
};

// One option of the table that the parser, --help, the manual pages, the
// shell completion and the README's table are all made from.
struct OptionRow {
  std::string_view name;         // "--record"
  std::string_view placeholder;  // the value's name ("FILE"); empty for a switch
  OptionValue value;
  // What it does, one sentence; `code` in backquotes, which each rendering
  // shows in its own way.
  std::string_view effect;
  // Takes the value (empty for a switch) into the options; false when it is
  // malformed, and then the message is the name followed by `needs`.
  bool (*take)(std::string_view value, Options* options);
  std::string_view needs;
  // Every value a kChoice option takes, for the shell to offer.
  std::span<const std::string_view> choices = {};
};

// Every option, in the order --help lists them.
std::span<const OptionRow> OptionTable();

// The names --format takes, in VideoFormat's order.
inline constexpr std::string_view kRecordingFormats[] = {"mp4", "mkv", "gif", "webm", "webp"};
// The names --terminal-colours takes, in ColourDepth's order.
inline constexpr std::string_view kColourDepthNames[] = {"24bit", "256", "16"};
// The names --scaling takes, in Scaling's order.
inline constexpr std::string_view kScalingNames[] = {"sharp", "nearest", "integer"};

// Fills `options` from the arguments; returns a one-line message for a
// malformed value, an argument the platform does not know (naming the nearest
// option, if one is close) or a recording's option without --record.
std::optional<std::string> ParseOptions(int argc, char** argv, Options* options);

// The one of `names` within two edits of `text` (a slip of the fingers),
// the nearest; empty for none.
std::string_view NearestName(std::string_view text, std::span<const std::string_view> names);

// Headless when asked, or when tracing or recording without --window or --terminal.
bool RunsHeadless(const Options& options);

}  // namespace platform
