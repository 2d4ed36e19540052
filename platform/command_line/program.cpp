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
#include "platform/pc/headless_host.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/runtime.h"
#include "platform/pc/show_runner.h"
#include "platform/pc/time_of_day.h"
#include "platform/pc/trace.h"
#include "platform/recorder/frame_sink.h"
#include "platform/recorder/recorder.h"
#include "platform/terminal/terminal_host.h"
#include "platform/window/window_host.h"

namespace platform {
namespace {

constexpr int kUsageExitCode = 2;

// A run that cannot start leaves nothing of what it opened behind.
void Abandon(const Options& options, FrameSink* recording) {
  CloseTrace();
  if (!options.trace_path.empty()) std::remove(options.trace_path.c_str());
  if (recording != nullptr) recording->Discard();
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

  PowerOn(headless ? TicksFromTimeOfDay(kReproducibleStartTime) : LocalTicksNow());
  if (options.heap_bytes) SetHeapCapacity(*options.heap_bytes);
  SetUpShowFolder(name, options.dir, data_file);
  keyboard.esc_from_read = options.press_esc_from_read;

  std::string error;
  if (!options.trace_path.empty() && !OpenTrace(options.trace_path, name, &error)) {
    std::fprintf(stderr, "%s: %s\n", name, error.c_str());
    return kUsageExitCode;
  }

  std::unique_ptr<FrameSink> recording;
  if (!options.record_path.empty()) {
    recording = OpenFrameSink(options.record_path, options.record_size, &error);
    if (recording == nullptr) {
      std::fprintf(stderr, "%s: %s\n", name, error.c_str());
      Abandon(options, nullptr);
      return kUsageExitCode;
    }
  }

  std::unique_ptr<Host> host;
  if (headless) {
    host = std::make_unique<HeadlessHost>();
  } else if (options.terminal) {
    host = OpenTerminalHost(name, options.terminal_rate, &error);
    if (host == nullptr) {
      std::fprintf(stderr, "%s: cannot play in the terminal: %s\n", name, error.c_str());
      Abandon(options, recording.get());
      return kUsageExitCode;
    }
  } else {
    host = OpenWindowHost(name, {options.fullscreen, options.scale, options.integer_scale}, &error);
    if (host == nullptr && isatty(STDOUT_FILENO)) {
      std::fprintf(stderr, "%s: no display to open a window on (%s); playing in the terminal\n", name,
                   error.c_str());
      host = OpenTerminalHost(name, options.terminal_rate, &error);
    }
    if (host == nullptr) {
      std::fprintf(stderr,
                   "%s: no display to open a window on (%s); to record without one, run with --headless "
                   "--record FILE.mp4\n",
                   name, error.c_str());
      Abandon(options, recording.get());
      return kUsageExitCode;
    }
  }
  if (recording != nullptr) {
    host =
        std::make_unique<Recorder>(std::move(recording), std::move(host),
                                   RecordingRequest{options.record_path, options.record_size,
                                                    expected_duration, options.record_hold, headless, name});
  }
  return PlayOn(show, *host);
}

}  // namespace platform
