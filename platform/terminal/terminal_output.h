// Sends pictures to a terminal without ever waiting on it: a picture goes out
// as far as the terminal takes it, the rest waits for the next frame, and
// while anything waits no new picture is started, so a slow terminal sees
// fewer pictures rather than a growing queue of old ones.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace platform {

class TerminalOutput {
 public:
  // Writes to the terminal `fd` is attached to through a descriptor of its
  // own, opened non-blocking, so that the shell's descriptor keeps its mode.
  explicit TerminalOutput(int fd);
  ~TerminalOutput();
  TerminalOutput(const TerminalOutput&) = delete;
  TerminalOutput& operator=(const TerminalOutput&) = delete;

  // Sends what is left of the last picture as far as the terminal takes it;
  // true once nothing is left.
  bool Drain();
  // Starts sending `bytes`; only after Drain() said true.
  void Send(std::string bytes);
  // Sends what is left while the terminal takes it, until `deadline` at the
  // latest; true once nothing is left.
  bool DrainUntil(std::chrono::steady_clock::time_point deadline);

  std::uint64_t bytes_sent() const { return bytes_sent_; }

 private:
  int fd_;
  std::string pending_;
  std::size_t pending_offset_ = 0;
  std::uint64_t bytes_sent_ = 0;
};

}  // namespace platform
