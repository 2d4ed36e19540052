#include "platform/command_line/trace_file.h"

#include <cerrno>

#include "platform/host_support/module_loader.h"

namespace platform {

std::unique_ptr<TraceFile> TraceFile::Create(const std::string& path, std::string* error) {
  static const auto crc32 =
      LoadEntry<Crc32Function>("the trace's hashing", TRACE_CRC32_MODULE_NAME, kTraceCrc32EntryName);
  if (crc32.open == nullptr) {
    *error = path + ": " + crc32.error;
    return nullptr;
  }
  auto file = OutputFile::Create(path, error);
  if (file == nullptr) return nullptr;
  std::FILE* stream = file->OpenStream();
  if (stream == nullptr) {
    *error = file->WriteError(errno);
    return nullptr;
  }
  std::unique_ptr<TraceFile> trace(new TraceFile(std::move(file), stream, crc32.open));
  std::setvbuf(stream, trace->buffer_, _IOFBF, sizeof trace->buffer_);
  return trace;
}

TraceFile::~TraceFile() {
  if (stream_ != nullptr) std::fclose(stream_);
}

bool TraceFile::Complete(std::string* error) {
  // A write that failed during the show left the stream's error set, and the
  // file the reason.
  const bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  std::fclose(stream_);
  stream_ = nullptr;
  if (!written) {
    *error = file_->WriteError(EIO);
    file_->Discard();
    return false;
  }
  return file_->Complete(error);
}

void TraceFile::Abandon() {
  if (stream_ == nullptr) return;
  std::fclose(stream_);
  stream_ = nullptr;
  file_->Discard();
}

std::optional<std::string> TraceFile::Failure() const {
  if (stream_ == nullptr || std::ferror(stream_) == 0) return std::nullopt;
  return file_->WriteError(EIO);
}

void CompletesTrace::OnFrameEnd(Nanoseconds at, FrameInput& input) {
  if (on_failure_ && !completed_) {
    if (const auto failure = trace_->Failure()) {
      // The rest of the show would only write into a file that goes anyway.
      if (stop_tracing_) stop_tracing_();
      trace_->Abandon();
      error_ = *failure;
      completed_ = false;
      on_failure_(*failure);
    }
  }
  host_->OnFrameEnd(at, input);
}

bool CompletesTrace::Complete() {
  if (!completed_) completed_ = trace_->Complete(&error_);
  return *completed_;
}

std::optional<std::int64_t> CompletesTrace::PlayAgain(const Screen& last_screen, Nanoseconds at,
                                                      int exit_code) {
  Complete();
  return host_->PlayAgain(last_screen, at, exit_code);
}

int CompletesTrace::Finish(const Screen& last_screen, Nanoseconds at, int exit_code) {
  const bool completed = Complete();
  const int code = host_->Finish(last_screen, at, exit_code);
  if (completed) return code;
  // Said once the host is done: a terminal is given back first, so that the
  // line stays on the shell's screen.
  std::fprintf(stderr, "%s: %s\n", program_name_.c_str(), error_.c_str());
  return kOutputFailedExitCode;
}

}  // namespace platform
