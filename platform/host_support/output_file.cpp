#include "platform/host_support/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/host_support/end_signals.h"
#include "platform/host_support/message_text.h"

namespace platform {
namespace {

// Names a killed run left behind are skipped over, not reused.
constexpr int kPartialNameAttempts = 100;

// The longest tag a partial name takes: ".partial-", a process number of up
// to ten digits and "-" with an attempt's number of up to two.
constexpr std::size_t kLongestPartialTag = 9 + 10 + 3;
// What stands for the end of a name cut short: '~' and eight hex digits.
constexpr std::size_t kCutMarkBytes = 9;

// The 32-bit FNV-1a hash of `text`: the same on every run and machine.
std::uint32_t NameHash(const std::string& text) {
  std::uint32_t hash = 2166136261u;
  for (const unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

// What a replaced file's mode gives the new one: who may read and write it.
// The set-user and set-group bits of a file that is now a trace or a video
// are not carried over.
constexpr mode_t kAccessBits = S_IRWXU | S_IRWXG | S_IRWXO;

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Refusal(const std::string& path, const std::string& why) {
  return "cannot write " + Quoted(path) + ": " + why;
}

// A new file needs a folder it can be made and renamed in.
std::optional<std::string> CheckFolderFor(const std::string& path) {
  const std::string folder = FolderOf(path);
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) return Refusal(path, std::strerror(errno));
  if (!S_ISDIR(status.st_mode)) return Refusal(path, std::strerror(ENOTDIR));
  if (access(folder.c_str(), W_OK | X_OK) != 0) return Refusal(path, std::strerror(errno));
  return std::nullopt;
}

bool WrittenInPlace(mode_t mode) { return S_ISCHR(mode) || S_ISFIFO(mode); }

// The device that is each process's own terminal (/dev/tty) cannot be
// opened by a process that has none: opening it says so, and does nothing
// else to a terminal.
std::optional<std::string> CheckOwnTerminal(const std::string& path, const struct stat& status) {
  if (!S_ISCHR(status.st_mode) || status.st_rdev != makedev(5, 0)) return std::nullopt;
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Refusal(path, std::strerror(errno));
  close(fd);
  return std::nullopt;
}

// Opens the device or pipe `path` to write. A pipe waits here for its
// reader: a signal that ends the program ends the wait (EINTR), any other
// is waited through.
int OpenInPlace(const std::string& path) {
  int fd = -1;
  while (EndSignals::Caught() == 0) {
    fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 || errno != EINTR) return fd;
  }
  errno = EINTR;
  return fd;
}

ssize_t WriteFromStream(void* file, const char* bytes, std::size_t size) {
  return static_cast<OutputFile*>(file)->Write(bytes, size) ? static_cast<ssize_t>(size) : -1;
}

}  // namespace

std::optional<std::string> CheckOutputPath(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) return Refusal(path, std::strerror(errno));
    return CheckFolderFor(path);
  }
  if (S_ISLNK(status.st_mode)) {
    // A link to a device is how /dev/stdout is named; a link to a file would
    // be replaced by the new file rather than write into its target.
    struct stat target {};
    if (stat(path.c_str(), &target) != 0 || !WrittenInPlace(target.st_mode)) {
      return Refusal(path, "it is a symbolic link");
    }
    status = target;
  }
  if (S_ISDIR(status.st_mode)) return Refusal(path, "it is a folder");
  if (!S_ISREG(status.st_mode) && !WrittenInPlace(status.st_mode)) {
    return Refusal(path, "it is neither a plain file nor a character device or pipe");
  }
  if (access(path.c_str(), W_OK) != 0) return Refusal(path, std::strerror(errno));
  if (S_ISREG(status.st_mode)) return CheckFolderFor(path);
  return CheckOwnTerminal(path, status);
}

std::string PartialStem(const std::string& name, std::size_t after_tag) {
  if (name.size() + kLongestPartialTag + after_tag <= NAME_MAX) return name;
  std::size_t keep =
      NAME_MAX - std::min<std::size_t>(NAME_MAX, kLongestPartialTag + after_tag + kCutMarkBytes);
  // A character of several bytes is kept whole or not at all.
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xc0) == 0x80) --keep;
  char mark[kCutMarkBytes + 1];
  std::snprintf(mark, sizeof mark, "~%08x", static_cast<unsigned>(NameHash(name)));
  return name.substr(0, keep) + mark;
}

std::string PartialPath(const std::string& path, int attempt) {
  const auto slash = path.rfind('/');
  const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  auto dot = path.rfind('.');
  // A name that starts with its only dot has no extension; nor, in the
  // partial name, has one too long to leave room for the rest.
  if (dot == std::string::npos || dot <= name_at ||
      path.size() - dot + kLongestPartialTag + kCutMarkBytes >= NAME_MAX) {
    dot = path.size();
  }
  std::string tag = ".partial-" + std::to_string(getpid());
  if (attempt > 0) tag += "-" + std::to_string(attempt);
  const std::string extension = path.substr(dot);
  return path.substr(0, name_at) + PartialStem(path.substr(name_at, dot - name_at), extension.size()) + tag +
         extension;
}

bool TakeOverAccess(int fd, const struct stat& replaced) {
  // Only root may give a file away. The owner goes first, as a change of
  // owner may clear bits of the mode.
  if (geteuid() == 0 && fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
    // A file system that keeps no owners, or maps root to nobody: the new
    // file stays root's, with the old mode.
  }
  return fchmod(fd, replaced.st_mode & kAccessBits) == 0;
}

std::unique_ptr<OutputFile> OutputFile::Create(const std::string& path, std::string* error) {
  if (auto refusal = CheckOutputPath(path)) {
    *error = *refusal;
    return nullptr;
  }
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && WrittenInPlace(status.st_mode)) {
    const int fd = OpenInPlace(path);
    // What was opened is checked again: the name may have changed meanwhile.
    if (fd < 0 || fstat(fd, &status) != 0 || !WrittenInPlace(status.st_mode)) {
      *error = Refusal(path, fd < 0 ? std::strerror(errno) : "it changed while it was opened");
      if (fd >= 0) close(fd);
      return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(path, path, fd, true));
  }
  const bool replaces = lstat(path.c_str(), &status) == 0;
  for (int attempt = 0; attempt < kPartialNameAttempts; ++attempt) {
    const std::string partial = PartialPath(path, attempt);
    const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0 || (replaces && !TakeOverAccess(fd, status))) {
      *error = Refusal(partial, std::strerror(errno));
      if (fd >= 0) {
        close(fd);
        unlink(partial.c_str());
      }
      return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(path, partial, fd, false));
  }
  *error = Refusal(path, "too many partial files beside it");
  return nullptr;
}

OutputFile::OutputFile(std::string path, std::string written_path, int fd, bool device)
    : path_(std::move(path)), written_path_(std::move(written_path)), fd_(fd), device_(device) {}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Write(const void* bytes, std::size_t size) {
  const auto* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = write(fd_, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (write_errno_ == 0) write_errno_ = n < 0 ? errno : ENOSPC;
      return false;
    }
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::FILE* OutputFile::OpenStream() {
  return fopencookie(this, "w",
                     {.read = nullptr, .write = WriteFromStream, .seek = nullptr, .close = nullptr});
}

std::string OutputFile::WriteError(int error_number) const {
  if (write_errno_ != 0) error_number = write_errno_;
  return Refusal(path_, std::strerror(error_number != 0 ? error_number : EIO));
}

bool OutputFile::Close(std::string* error) {
  // A plain file is on the disk before its name says it is whole.
  const bool synced = device_ || fsync(fd_) == 0;
  int close_errno = synced ? 0 : errno;
  if (close(fd_) != 0 && errno != EINTR && close_errno == 0) close_errno = errno;
  fd_ = -1;
  if (synced && close_errno == 0) return true;
  *error = WriteError(close_errno);
  return false;
}

bool OutputFile::Complete(std::string* error) {
  if (fd_ < 0) {
    *error = Refusal(path_, "it was already closed");
    return false;
  }
  if (write_errno_ != 0) {
    *error = WriteError(0);
    Discard();
    return false;
  }
  if (!Close(error)) {
    Discard();
    return false;
  }
  if (device_) return true;
  if (std::rename(written_path_.c_str(), path_.c_str()) != 0) {
    *error = Refusal(
        path_, std::string("cannot rename ") + Quoted(written_path_) + " to it: " + std::strerror(errno));
    Discard();
    return false;
  }
  written_path_ = path_;
  partial_ = false;  // the file is the user's now
  return true;
}

void OutputFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (partial_) unlink(written_path_.c_str());
  partial_ = false;
}

}  // namespace platform
