// The trace's file for the command-line runner: written beside its name and
// renamed into place when the show has ended and every line is written.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host_support/output_file.h"
#include "platform/pc/host.h"
#include "platform/pc/trace_crc32.h"

namespace platform {

class TraceFile {
 public:
  // Creates the file, for the runner to trace to (ShowRunner::StartTrace),
  // and loads the CRC the trace hashes with (trace_crc32.h) from its module;
  // null and a reason on failure, with no file made.
  static std::unique_ptr<TraceFile> Create(const std::string& path, std::string* error);
  // A trace never completed leaves nothing behind.
  ~TraceFile();
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  std::FILE* stream() const { return stream_; }
  Crc32Function crc32() const { return crc32_; }

  // Why the trace can no longer be written whole, once a write has failed.
  std::optional<std::string> Failure() const;

  // After the show, whose runner has closed the trace: the whole trace under
  // its name, or false and why.
  bool Complete(std::string* error);

  // Once a write has failed and the runner traces no more: the stream closed
  // and the partial file removed there and then, not at the show's end.
  void Abandon();

 private:
  TraceFile(std::unique_ptr<OutputFile> file, std::FILE* stream, Crc32Function crc32)
      : file_(std::move(file)), stream_(stream), crc32_(crc32) {}

  std::unique_ptr<OutputFile> file_;
  std::FILE* stream_;
  Crc32Function crc32_;
  char buffer_[1 << 16];
};

// Puts the trace in place as soon as the show has ended, before the host it
// wraps keeps the last screen up; a trace that could not be written is said
// on stderr once that host has finished, and ends the process with
// kOutputFailedExitCode.
class CompletesTrace : public Host {
 public:
  // When a person watches, at the frame's end after a write has failed,
  // `stop_tracing` stops the runner's tracing, the partial file is removed,
  // and `on_failure` is told why; the exit code still says it at the end.
  CompletesTrace(std::unique_ptr<TraceFile> trace, std::unique_ptr<Host> host, std::string program_name,
                 std::function<void(const std::string&)> on_failure = {},
                 std::function<void()> stop_tracing = {})
      : trace_(std::move(trace)),
        host_(std::move(host)),
        program_name_(std::move(program_name)),
        on_failure_(std::move(on_failure)),
        stop_tracing_(std::move(stop_tracing)) {}

  bool WantsPictures() const override { return host_->WantsPictures(); }
  bool WantsFrameEvents() const override { return host_->WantsFrameEvents(); }
  void OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds at) override {
    host_->OnFrame(screen, frame, at);
  }
  void OnFrameEnd(Nanoseconds at, FrameInput& input) override;
  // The show has ended: the trace is put in place before a player holds the
  // last screen up.
  std::optional<std::int64_t> PlayAgain(const Screen& last_screen, Nanoseconds at, int exit_code) override;
  bool WantsLastScreen() const override { return host_->WantsLastScreen(); }
  int Finish(const Screen& last_screen, Nanoseconds at, int exit_code) override;

 private:
  // Once; true when the trace is in place.
  bool Complete();

  std::unique_ptr<TraceFile> trace_;
  std::optional<bool> completed_;
  std::string error_;  // why the trace could not be completed
  std::unique_ptr<Host> host_;
  std::string program_name_;
  std::function<void(const std::string&)> on_failure_;
  std::function<void()> stop_tracing_;
};

}  // namespace platform
