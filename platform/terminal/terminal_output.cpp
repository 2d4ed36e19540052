/*
 * Queues bytes for the terminal and writes as many as it takes without blocking. Send adds to the
 * queue and tries at once; Drain and DrainUntil push out the rest, and both return true when
 * nothing is left to send, also because the terminal has gone.
 */
#include "platform/terminal/terminal_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// Non-blocking mode belongs to the open file, which duplicated descriptors share, so the terminal
// is opened anew to keep the mode from whoever else uses `fd`. Either way the result is the
// caller's to close.
int OpenNonBlocking(int fd) {
  if (const char* path = ttyname(fd)) {
    const int own = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (own >= 0) return own;
  }
  // Without a name to open the terminal by, its descriptor is shared and
  // stays blocking; Drain() then asks poll() whether the terminal has room.
  return dup(fd);
}

}  // namespace

TerminalOutput::TerminalOutput(int fd) : fd_(OpenNonBlocking(fd)) {}

TerminalOutput::~TerminalOutput() {
  if (fd_ >= 0) close(fd_);
}

bool TerminalOutput::Drain() {
  while (pending_offset_ < pending_.size()) {
    pollfd ready{fd_, POLLOUT, 0};
    if (poll(&ready, 1, 0) <= 0 || (ready.revents & POLLOUT) == 0) {
      if (ready.revents & (POLLERR | POLLHUP)) break;
      return false;
    }
    const ssize_t n = write(fd_, pending_.data() + pending_offset_, pending_.size() - pending_offset_);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
    if (n <= 0) break;  // the terminal is gone: nothing more will reach it
    pending_offset_ += static_cast<std::size_t>(n);
    bytes_sent_ += static_cast<std::uint64_t>(n);
  }
  pending_.clear();
  pending_offset_ = 0;
  return true;
}

void TerminalOutput::Send(std::string bytes) {
  if (pending_offset_ == pending_.size()) {
    pending_ = std::move(bytes);
  } else {
    // The unsent rest goes first, as a write may have stopped inside an escape sequence: with 60
    // of 100 bytes sent, 40 stay ahead of the new ones.
    pending_.erase(0, pending_offset_);
    pending_ += bytes;
  }
  pending_offset_ = 0;
  Drain();
}

bool TerminalOutput::DrainUntil(std::chrono::steady_clock::time_point deadline) {
  while (!Drain()) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= left.zero()) return false;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec timeout{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    pollfd ready{fd_, POLLOUT, 0};
    // The result doesn't matter: after room, a signal or the timeout, the loop drains and checks
    // the deadline again.
    ppoll(&ready, 1, &timeout, nullptr);
  }
  return true;
}

}  // namespace platform
