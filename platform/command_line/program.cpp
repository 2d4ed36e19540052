#include "platform/command_line/program.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/command_line/option_docs.h"
#include "platform/command_line/options.h"
#include "platform/command_line/show_folder.h"
#include "platform/command_line/trace_file.h"
#include "platform/host_support/end_signals.h"
#include "platform/host_support/ends_on_signal.h"
#include "platform/host_support/message_text.h"
#include "platform/host_support/output_file.h"
#include "platform/host_support/output_place.h"
#include "platform/pc/time_of_day.h"
#include "platform/player/flash_notice.h"
#include "platform/player/play_time.h"
#include "platform/player/player.h"
#include "platform/recorder/frame_sink.h"
#include "platform/recorder/recorder.h"
#include "platform/runner/checkpoint_maker.h"
#include "platform/runner/headless_host.h"
#include "platform/runner/play_show.h"
#include "platform/runner/show_map.h"
#include "platform/runner/show_runner.h"
#include "platform/terminal/terminal_host.h"
#include "platform/window/window_host_loader.h"

namespace platform {
namespace {

constexpr int kUsageExitCode = 2;

// A pipe whose reader has gone makes a write to it fail (EPIPE) rather than
// kill the program: the trace or the recording then fails as on a full disk,
// said in one line with the terminal given back, and the run ends with
// kOutputFailedExitCode.
class BrokenPipesFailWrites {
 public:
  BrokenPipesFailWrites() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~BrokenPipesFailWrites() { sigaction(SIGPIPE, &previous_, nullptr); }
  BrokenPipesFailWrites(const BrokenPipesFailWrites&) = delete;
  BrokenPipesFailWrites& operator=(const BrokenPipesFailWrites&) = delete;

 private:
  struct sigaction previous_ {};
};

// Why the trace and the recording would get in each other's way: one name
// for both, however it is written, or the trace among the recording's
// frames.
std::optional<std::string> CheckSeparateOutputs(const std::string& trace, const std::string& recording) {
  const auto trace_place = PlaceOf(trace);
  if (trace == recording || (trace_place && trace_place == PlaceOf(recording))) {
    return "the trace and the recording need names of their own";
  }
  if (recording.ends_with('/')) {
    const auto trace_folder = FolderPlaceOf(trace);
    if (trace_folder && trace_folder == PlaceOf(recording)) {
      return "the trace cannot go into the recording's folder of frames, " + Quoted(recording);
    }
  }
  return std::nullopt;
}

// Why the run cannot start, found before anything is opened.
std::optional<std::string> CheckOutputs(const Options& options) {
  if (!options.trace_path.empty() && !options.record_path.empty()) {
    if (auto clash = CheckSeparateOutputs(options.trace_path, options.record_path)) return clash;
  }
  if (!options.trace_path.empty()) {
    if (auto refusal = CheckOutputPath(options.trace_path)) return refusal;
  }
  if (!options.record_path.empty()) {
    if (auto refusal = CheckRecordingSize(options.record_path, options.record_format, options.record_size)) {
      return refusal;
    }
    return CheckRecordingPath(options.record_path, options.record_format);
  }
  return std::nullopt;
}

// Where the show ends for --from, to the hundredth below: the start of the
// frame the show ends in, which no --from reaches. Rounded, it would say a
// time refused (1:32.38) was before the end (1:32.4).
std::string EndForFrom(const ShowMap& map) {
  const Nanoseconds end = FrameTime(map.frames);
  const std::int64_t hundredths = end / 10'000'000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", static_cast<long long>(hundredths / 6000),
                static_cast<long long>(hundredths / 100 % 60), static_cast<long long>(hundredths % 100));
  return text;
}

// The span --from and --to name, in frames; a one-line reason when they name
// none.
std::optional<std::string> ResolveSpan(const Options& options, const ShowMap& map, PlayerOptions* player) {
  const std::string chapters = " (chapters: " + map.Names() + ")";
  std::vector<std::string_view> names;
  for (const Chapter& chapter : map.chapters) names.push_back(chapter.name);
  const auto neither = [&](std::string_view option, const std::string& text) {
    std::string message = std::string(option) + " " + Quoted(text) + " is neither a time nor a chapter";
    if (const std::string_view nearest = NearestName(text, names); !nearest.empty())
      message += "; did you mean " + std::string(nearest) + "?";
    return message + chapters;
  };
  if (!options.from.empty()) {
    const auto from = FrameNamed(options.from, map, false);
    if (!from) return neither("--from", options.from);
    // A chapter that begins with the last screen is there to be seen.
    if (*from > map.frames || (*from == map.frames && map.Find(options.from) == nullptr)) {
      return "--from " + Quoted(options.from) + " is past the end, at " + EndForFrom(map) + chapters;
    }
    player->from = *from;
  }
  if (!options.to.empty()) {
    const auto to = FrameNamed(options.to, map, true);
    if (!to) return neither("--to", options.to);
    if (*to <= player->from) {
      const std::string start = options.from.empty() ? "the show's start" : "--from " + Quoted(options.from);
      return "--to " + Quoted(options.to) + " is not after " + start + chapters;
    }
    // Past the end is the end: the show ends by itself.
    if (*to < map.frames) player->to = *to;
  }
  return std::nullopt;
}

// A terminal that says it can neither move its cursor nor show colours would
// print the terminal host's control sequences as text.
bool DumbTerminal() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::string_view(term) == "dumb";
}

// The PC's time of day at power-on as --clock takes it.
std::string ClockOption(std::uint32_t ticks) {
  const TimeOfDay time = TimeOfDayFromTicks(ticks);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hours, time.minutes, time.seconds);
  return text;
}

// The host a person watches (the window, the terminal) is a viewer too.
std::unique_ptr<Host> OpenHost(const Options& options, bool headless, const char* name,
                               std::uint32_t ticks_at_start, Viewer** viewer, std::string* error) {
  if (headless) return std::make_unique<HeadlessHost>();
  if (options.terminal) {
    auto host = OpenTerminalHost(name, options.terminal_rate, options.terminal_colours, error);
    if (host == nullptr) *error = "cannot play in the terminal: " + *error;
    *viewer = host.get();
    return host;
  }
  std::unique_ptr<ViewerHost> host = LoadWindowHost(
      name, {options.fullscreen, options.scale, options.scaling, ClockOption(ticks_at_start)}, error);
  if (host == nullptr && isatty(STDOUT_FILENO) && DumbTerminal()) {
    *error = "no display to open a window on (" + *error +
             "), and TERM=dumb says this terminal cannot show the show; to record without one, run with "
             "--headless --record FILE.mp4";
    return nullptr;
  }
  if (host == nullptr && isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: no display to open a window on (%s); playing in the terminal\n", name,
                 error->c_str());
    host = OpenTerminalHost(name, options.terminal_rate, options.terminal_colours, error);
  }
  if (host == nullptr) {
    *error = "no display to open a window on (" + *error +
             "); to record without one, run with --headless --record FILE.mp4";
  }
  *viewer = host.get();
  return host;
}

// Wall time the map is made in between two looks at the end signals.
constexpr auto kMappingSlice = std::chrono::milliseconds(20);

// The show's map (MapShow), made whole before the show unless a signal comes
// meanwhile: the map then holds what was found so far, and the run ends at
// once, as the signal asks.
ShowMap MapUntilSignalled(ShowRunner& runner, Checkpoints* checkpoints) {
  CheckpointMaker maker(checkpoints);
  while (!maker.done() && EndSignals::Caught() == 0) maker.Work(runner, kMappingSlice);
  return maker.map();
}

// What a recording of the span `player` plays says of itself: a clip its
// span in its title, and the chapters it is to hold (the last screen held
// for `hold` at the end, unless the span is cut short).
RecordingLabels PlannedLabels(const char* name, const PlayerOptions& player, Nanoseconds hold) {
  const ShowMap& map = player.map;
  const std::int64_t end = player.to.value_or(map.frames);
  const bool clip = player.from > 0 || player.to.has_value();
  const std::int64_t frames = end - player.from + (player.to ? 0 : FramesHeld(hold));
  return {RecordingTitle(name, clip, player.from, end), RecordingTag(name),
          ChaptersOfSpan(map.chapters, player.from, frames)};
}

}  // namespace

int RunProgram(int argc, char** argv, const ShowProgram& program) {
  const char* name = program.name;
  Options options;
  if (const auto error = ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "%s: %s (see --help)\n", name, error->c_str());
    return kUsageExitCode;
  }
  if (options.help || options.version) {
    // Under the command it was started as: installed, the programs carry the project's prefix.
    const std::string command =
        argc > 0 && argv[0][0] != '\0' ? std::filesystem::path(argv[0]).filename().string() : name;
    const std::string text =
        options.help ? UsageText(command, program.chapter_names) : VersionText(command) + "\n";
    std::fputs(text.c_str(), stdout);
    return 0;
  }
  std::error_code not_a_folder;
  if (!options.dir.empty() && !std::filesystem::is_directory(options.dir, not_a_folder)) {
    std::fprintf(stderr, "%s: --dir %s is not a folder\n", name, Quoted(options.dir).c_str());
    return kUsageExitCode;
  }
  const bool headless = RunsHeadless(options);
  const bool spanned = !options.from.empty() || !options.to.empty();
  if (options.terminal && !headless && DumbTerminal()) {
    std::fprintf(stderr,
                 "%s: --terminal needs a terminal that moves its cursor and shows colours; TERM=dumb says "
                 "this one cannot\n",
                 name);
    return kUsageExitCode;
  }
  if (options.terminal && !headless && !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: --terminal needs standard output to be a terminal\n", name);
    return kUsageExitCode;
  }
  if (const auto refusal = CheckOutputs(options)) {
    std::fprintf(stderr, "%s: %s\n", name, refusal->c_str());
    return kUsageExitCode;
  }

  // From before the first file is made to the end: a signal ends the show at
  // the next frame, with the trace and the recording complete.
  const EndSignals end_signals;
  const BrokenPipesFailWrites broken_pipes_fail_writes;

  const std::uint32_t ticks_at_start = options.clock ? TicksFromTimeOfDay(*options.clock)
                                       : headless    ? TicksFromTimeOfDay(kReproducibleStartTime)
                                                     : LocalTicksNow();
  ShowRunner runner(program.show, ticks_at_start);
  if (options.heap_bytes) runner.SetHeapCapacity(*options.heap_bytes);
  // What the folder lacks is said once the options have all been found sound.
  const std::string folder_note =
      SetUpShowFolder(name, options.dir, program.data_file, runner.machine().dos_files);
  runner.PressEscFromRead(options.press_esc_from_read);

  // A person watching, or a span to find: the player, which needs to know
  // the show's chapters and end first, and checkpoints to go anywhere from;
  // a recording, which holds the chapters (the x-ray view names each
  // frame's) and shows its progress against the show's length.
  const bool played = !headless || spanned;
  const bool recorded = !options.record_path.empty();
  PlayerOptions player_options;
  Checkpoints checkpoints;
  if (played || recorded) {
    player_options.map = MapUntilSignalled(runner, played ? &checkpoints : nullptr);
  }
  if (played) {
    if (const auto error = ResolveSpan(options, player_options.map, &player_options)) {
      std::fprintf(stderr, "%s: %s\n", name, error->c_str());
      if (!folder_note.empty()) std::fprintf(stderr, "%s\n", folder_note.c_str());
      return kUsageExitCode;
    }
    player_options.loop = options.loop;
    if (!options.trace_path.empty()) player_options.no_seeking = "no seeking while tracing";
    if (!options.record_path.empty()) player_options.no_seeking = "no seeking while recording";
  }

  if (!folder_note.empty()) std::fprintf(stderr, "%s\n", folder_note.c_str());

  std::string error;
  Viewer* viewer = nullptr;
  std::unique_ptr<Host> host = OpenHost(options, headless, name, ticks_at_start, &viewer, &error);
  if (host == nullptr) {
    std::fprintf(stderr, "%s: %s\n", name, error.c_str());
    return kUsageExitCode;
  }
  error.clear();  // a window that could not open when the terminal could
  if (viewer != nullptr) {
    viewer->KnowShow(player_options.map);
    if (options.flash_notice && program.flashing_chapter != nullptr) {
      if (auto notice = FlashNotice(player_options.map, program.flashing_chapter)) {
        viewer->ShowNoticeAhead(std::move(*notice));
      }
    }
  }

  // Whatever of these was made is removed again if the next cannot be.
  std::unique_ptr<TraceFile> trace;
  std::unique_ptr<PipelinedSink> recording;
  if (!options.trace_path.empty()) trace = TraceFile::Create(options.trace_path, &error);
  if (error.empty() && recorded) {
    recording = OpenFrameSink(options.record_path, options.record_format, options.record_size,
                              PlannedLabels(name, player_options, options.record_hold), &error);
  }
  if (!error.empty()) {
    trace.reset();
    host.reset();  // the terminal is given back before the message
    // A pipe that waited for its reader until a signal came: the run ends
    // as the signal asks, with nothing left behind.
    if (const int signal = EndSignals::Caught()) return EndSignals::ExitCode(signal);
    std::fprintf(stderr, "%s: %s\n", name, error.c_str());
    return kOutputFailedExitCode;
  }

  // A trace or a recording that fails while a person watches is said at
  // once, on the screen, through the player made last.
  Player* player_told = nullptr;
  std::function<void(const std::string&)> on_failure;
  if (viewer != nullptr) {
    on_failure = [&player_told](const std::string& line) {
      if (player_told != nullptr) player_told->OutputFailed(line);
    };
  }
  if (recording != nullptr) {
    RecordingRequest request{options.record_path,
                             options.record_size,
                             player_options.map.length,
                             options.record_hold,
                             headless,
                             name};
    request.chapters = player_options.map.chapters;
    request.xray = options.record_xray;
    if (spanned) {
      const std::int64_t end = player_options.to.value_or(player_options.map.frames);
      request.expected_duration = FrameTime(end) - FrameTime(player_options.from);
      // Cut before the show's end: the clip's frames and nothing after.
      if (player_options.to) request.frames = *player_options.to - player_options.from;
    }
    request.on_failure = on_failure;
    host = std::make_unique<Recorder>(std::move(recording), std::move(host), request);
  }
  if (trace != nullptr) {
    runner.StartTrace(trace->stream(), name, trace->crc32());
    host = std::make_unique<CompletesTrace>(std::move(trace), std::move(host), name, on_failure,
                                            [&runner] { runner.CloseTrace(); });
  }
  EndsOnSignal shown(std::move(host));
  if (!played) return PlayOn(runner, shown);
  Player player(shown, viewer, std::move(player_options));
  player_told = &player;
  return PlayOn(runner, player, &checkpoints);
}

}  // namespace platform
