// The files a run writes, made so that a user's files are never lost. A name
// that holds a plain file, or nothing, is written as a new file beside it,
// NAME.partial-PID.EXT, and renamed over it only once the new file is whole:
// until then, and after any failure or kill, the name keeps what it held; the
// new file takes the old one's mode (and, made by root, its owner). A
// character device or a pipe (a null device, a FIFO) is written in place and
// never removed; a pipe with no reader yet is waited for as it opens, until a
// signal that ends the program comes. Anything else is refused: a folder, a
// symbolic link to a plain file, a block device, a file the user may not
// write, the process's own terminal (/dev/tty) when it has none.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The process's exit code when a trace or a recording could not be written
// whole (the code for an input/output error that BSD's sysexits gave).
inline constexpr int kOutputFailedExitCode = 74;

// Why `path` cannot be written as above, looking without opening anything;
// nothing when it can.
std::optional<std::string> CheckOutputPath(const std::string& path);

// The name a new file for `path` is written under until it is complete:
// NAME.partial-PID[-ATTEMPT].EXT, its NAME the one PartialStem gives.
std::string PartialPath(const std::string& path, int attempt);

// What a partial name for `name` (a file's name without its extension, or a
// folder's) starts with before ".partial-": `name` itself, or, when the
// partial name would pass the longest name a folder holds, as much of
// `name`'s start as leaves room, then '~' and a hash of the whole `name`, so
// that the partial name is still told apart from other names' partial ones.
// `after_tag` is how many bytes may follow the tag (an extension).
std::string PartialStem(const std::string& name, std::size_t after_tag);

// Gives the new file (or folder) open as `fd` the access the one it replaces
// had: its mode and, for root, its owner and group. False (errno set) if the
// mode cannot be given.
bool TakeOverAccess(int fd, const struct stat& replaced);

class OutputFile {
 public:
  // Checks `path` and opens its new file (or the device); null and a reason
  // on failure, with nothing left behind.
  static std::unique_ptr<OutputFile> Create(const std::string& path, std::string* error);

  // A file never completed is removed: only the partial file this run made.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  int descriptor() const { return fd_; }
  const std::string& path() const { return path_; }
  // Where the bytes go until Complete: the partial file, or the device.
  const std::string& written_path() const { return written_path_; }
  // Whether the bytes go to a plain file, which can be seeked and sized.
  bool plain_file() const { return !device_; }

  // Writes all of `bytes`, retrying short writes; the first failure is kept
  // for the error message.
  bool Write(const void* bytes, std::size_t size);
  // The error of the first write that failed, 0 if none did.
  int write_errno() const { return write_errno_; }

  // A stdio stream that writes through Write; closing it leaves the file
  // open for Complete. Null if the stream cannot be made.
  std::FILE* OpenStream();

  // Makes the file whole under its name: on the disk, then renamed into place.
  bool Complete(std::string* error);
  // Removes the partial file; a device is only closed.
  void Discard();

  // "cannot write 'NAME': REASON", for a write that failed.
  std::string WriteError(int error_number) const;

 private:
  OutputFile(std::string path, std::string written_path, int fd, bool device);
  bool Close(std::string* error);

  std::string path_;
  std::string written_path_;
  int fd_;
  bool device_;
  bool partial_ = !device_;  // a file of this run's own, not yet renamed
  int write_errno_ = 0;
};

}  // namespace platform
