#include "platform/command_line/program.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/command_line/options.h"
#include "platform/command_line/show_folder.h"
#include "platform/command_line/trace_file.h"
#include "platform/host_support/end_signals.h"
#include "platform/host_support/ends_on_signal.h"
#include "platform/host_support/output_file.h"
#include "platform/pc/headless_host.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/runtime.h"
#include "platform/pc/show_runner.h"
#include "platform/pc/time_of_day.h"
#include "platform/recorder/frame_sink.h"
#include "platform/recorder/recorder.h"
#include "platform/terminal/terminal_host.h"
#include "platform/window/window_host.h"

namespace platform {
namespace {

constexpr int kUsageExitCode = 2;

// Why the run cannot start, found before anything is opened.
std::optional<std::string> CheckOutputs(const Options& options) {
  if (!options.trace_path.empty() && options.trace_path == options.record_path) {
    return "the trace and the recording need names of their own";
  }
  if (!options.trace_path.empty()) {
    if (auto refusal = CheckOutputPath(options.trace_path)) return refusal;
  }
  if (!options.record_path.empty()) return CheckRecordingPath(options.record_path);
  return std::nullopt;
}

std::unique_ptr<Host> OpenHost(const Options& options, bool headless, const char* name, std::string* error) {
  if (headless) return std::make_unique<HeadlessHost>();
  if (options.terminal) {
    auto host = OpenTerminalHost(name, options.terminal_rate, error);
    if (host == nullptr) *error = "cannot play in the terminal: " + *error;
    return host;
  }
  auto host = OpenWindowHost(name, {options.fullscreen, options.scale, options.integer_scale}, error);
  if (host == nullptr && isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: no display to open a window on (%s); playing in the terminal\n", name,
                 error->c_str());
    host = OpenTerminalHost(name, options.terminal_rate, error);
  }
  if (host == nullptr) {
    *error = "no display to open a window on (" + *error +
             "); to record without one, run with --headless --record FILE.mp4";
  }
  return host;
}

}  // namespace

int RunProgram(int argc, char** argv, const char* name, Show show, Nanoseconds expected_duration,
               const char* data_file) {
  Options options;
  if (const auto error = ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "%s: %s (see --help)\n", name, error->c_str());
    return kUsageExitCode;
  }
  if (options.help) {
    std::fputs(UsageText(name).c_str(), stdout);
    return 0;
  }
  std::error_code not_a_folder;
  if (!options.dir.empty() && !std::filesystem::is_directory(options.dir, not_a_folder)) {
    std::fprintf(stderr, "%s: --dir %s is not a folder\n", name, options.dir.c_str());
    return kUsageExitCode;
  }
  const bool headless = RunsHeadless(options);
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

  std::string error;
  std::unique_ptr<Host> host = OpenHost(options, headless, name, &error);
  if (host == nullptr) {
    std::fprintf(stderr, "%s: %s\n", name, error.c_str());
    return kUsageExitCode;
  }
  error.clear();  // a window that could not open when the terminal could

  PowerOn(headless ? TicksFromTimeOfDay(kReproducibleStartTime) : LocalTicksNow());
  if (options.heap_bytes) SetHeapCapacity(*options.heap_bytes);
  SetUpShowFolder(name, options.dir, data_file);
  keyboard.esc_from_read = options.press_esc_from_read;

  // Whatever of these was made is removed again if the next cannot be.
  std::unique_ptr<TraceFile> trace;
  std::unique_ptr<FrameSink> recording;
  if (!options.trace_path.empty()) trace = TraceFile::Start(options.trace_path, name, &error);
  if (error.empty() && !options.record_path.empty()) {
    recording = OpenFrameSink(options.record_path, options.record_size, &error);
  }
  if (!error.empty()) {
    trace.reset();
    host.reset();  // the terminal is given back before the message
    std::fprintf(stderr, "%s: %s\n", name, error.c_str());
    return kOutputFailedExitCode;
  }

  if (recording != nullptr) {
    host =
        std::make_unique<Recorder>(std::move(recording), std::move(host),
                                   RecordingRequest{options.record_path, options.record_size,
                                                    expected_duration, options.record_hold, headless, name});
  }
  if (trace != nullptr) host = std::make_unique<CompletesTrace>(std::move(trace), std::move(host), name);
  EndsOnSignal shown(std::move(host));
  return PlayOn(show, shown);
}

}  // namespace platform
