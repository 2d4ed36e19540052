// Sends pictures to a terminal without ever waiting on it: a picture goes out
// as far as the terminal takes it, the rest waits for the next frame, and
// while anything waits no new picture is started, so a slow terminal sees
// fewer pictures rather than a growing queue of old ones. Nothing sent is
// ever dropped: each picture is sent as the cells that changed since the
// one before.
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
  // Sends `bytes` after whatever the terminal has yet to take: what was
  // drawn last is what the terminal will show, as the cells sent describe
  // it. Pictures wait for Drain() to say true; a message over one does not.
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
