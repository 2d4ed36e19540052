#include "platform/recorder/png_folder_sink.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/host_support/message_text.h"
#include "platform/host_support/output_file.h"
#include "platform/png/png_writer.h"

namespace platform {
namespace {

// Frames favour speed: the files are still lossless.
constexpr int kFrameCompression = 1;

constexpr std::size_t kFrameWriteBuffer = 1 << 16;

// Names a killed run left behind are skipped over, not reused.
constexpr int kPartialNameAttempts = 100;

constexpr std::string_view kPartialTag = ".partial-";
// What names the old folder while it is moved aside, after the run's own
// folder's name.
constexpr std::string_view kAsideTag = "-replaced";

std::string FrameName(std::int64_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(index));
  return name;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// What follows ".partial-" in the name of a run's partial file or folder:
// PID, or PID-N when a killed run with that number had left the name taken.
bool IsPartialTag(std::string_view tag) {
  const auto dash = tag.find('-');
  if (dash != std::string_view::npos && !AllDigits(tag.substr(dash + 1))) return false;
  return AllDigits(tag.substr(0, dash));
}

// frame-NNNNNN.png, or what a run killed while writing into the folder itself
// (as runs once did) left there: frame-NNNNNN.partial-PID[-N].png.
bool IsFrameName(std::string_view name) {
  constexpr std::string_view kStart = "frame-", kEnd = ".png";
  if (!name.starts_with(kStart) || !name.ends_with(kEnd)) return false;
  name = name.substr(kStart.size(), name.size() - kStart.size() - kEnd.size());
  const auto partial = name.find(kPartialTag);
  if (partial == std::string_view::npos) return AllDigits(name);
  return AllDigits(name.substr(0, partial)) && IsPartialTag(name.substr(partial + kPartialTag.size()));
}

// The first name in `folder` that is not a frame's; nothing when all are.
std::optional<std::string> OtherThanFrames(const std::string& folder, std::string* error) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    *error = std::strerror(errno);
    return std::nullopt;
  }
  std::optional<std::string> other;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || IsFrameName(name)) continue;
    other = std::string(name);
    break;
  }
  closedir(dir);
  return other;
}

// Removes the frames in `folder`, then the folder if that left it empty:
// anything else put there stays, and the folder with it.
void RemoveFrameFolder(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (IsFrameName(entry->d_name)) unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
  rmdir(folder.c_str());
}

// The named folder without its trailing '/', the folder it is in, and the
// start of the names of runs' own folders beside it.
struct FolderNames {
  explicit FolderNames(const std::string& folder)
      : path(folder.substr(0, std::max<std::size_t>(1, folder.find_last_not_of('/') + 1))) {
    const auto slash = path.rfind('/');
    parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    partial_name = PartialStem(name, kAsideTag.size()) + std::string(kPartialTag);
    partial_path = path.substr(0, path.size() - name.size()) + partial_name;
  }
  std::string path, parent, name;
  std::string partial_name;  // NAME.partial- (PartialStem's NAME)
  std::string partial_path;  // the same, in the parent folder
};

// The folders of frames that runs killed before they finished left beside
// the named one: NAME.partial-PID[-N]. One is removed when its run is gone:
// no process has its number, and none holds its lock (a run in another
// process namespace may have a number that is free here).
void RemoveFoldersOfDeadRuns(const FolderNames& names) {
  DIR* dir = opendir(names.parent.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> dead;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(names.partial_name)) continue;
    const std::string_view tag = name.substr(names.partial_name.size());
    pid_t pid = 0;
    if (!IsPartialTag(tag) || std::from_chars(tag.data(), tag.data() + tag.size(), pid).ec != std::errc() ||
        pid <= 0) {
      continue;
    }
    if (kill(pid, 0) != 0 && errno == ESRCH) dead.push_back(names.partial_path + std::string(tag));
  }
  closedir(dir);
  for (const std::string& folder : dead) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) RemoveFrameFolder(folder);
    close(fd);
  }
}

std::string Refusal(const std::string& folder, const std::string& why) {
  return "cannot record to " + Quoted(folder) + ": " + why;
}

class PngFolderSink : public FrameSink {
 public:
  // `fd` is the run's own folder `partial`, locked, for the folder `named`.
  PngFolderSink(std::string named, std::string target, std::string partial, int fd)
      : named_(std::move(named)), target_(std::move(target)), partial_(std::move(partial)), fd_(fd) {}
  ~PngFolderSink() override { Discard(); }

  bool Write(const Picture& frame, std::int64_t index, std::string* error) override {
    const int fd =
        openat(fd_, FrameName(index).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return Fail(errno, error);
    std::FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr) {
      const int open_errno = errno;
      close(fd);
      return Fail(open_errno, error);
    }
    // A frame goes out in a few large writes.
    std::setvbuf(stream, nullptr, _IOFBF, kFrameWriteBuffer);
    // Each frame is on the disk before the folder takes the name.
    errno = 0;
    const bool written = WritePngTo(stream, frame, kFrameCompression) && std::fflush(stream) == 0 &&
                         fsync(fileno(stream)) == 0;
    const int write_errno = errno;
    const bool closed = std::fclose(stream) == 0;
    if (written && closed) return true;
    return Fail(written ? errno : write_errno, error);
  }

  // Each frame is a file of its own: compressing them is spread over the cores.
  int ConcurrentWrites() const override {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  }

  bool Close(std::string* error) override {
    if (fsync(fd_) != 0) return Fail(errno, error);
    if (!PutInPlace(error)) return false;
    placed_ = true;
    close(fd_);
    fd_ = -1;
    return true;
  }

  // The run's own folder goes, with the frames in it; the name keeps what it
  // held.
  void Discard() override {
    if (fd_ < 0) return;
    if (!placed_) RemoveFrameFolder(partial_);
    close(fd_);
    fd_ = -1;
  }

 private:
  bool Fail(int error_number, std::string* error) const {
    *error = Refusal(named_, std::strerror(error_number != 0 ? error_number : EIO));
    return false;
  }

  // The run's folder takes the name; the one the name held, if any, is
  // swapped out in the same step and removed.
  bool PutInPlace(std::string* error) {
    struct stat status {};
    const bool replaces = lstat(target_.c_str(), &status) == 0;
    if (!replaces && errno != ENOENT) return Fail(errno, error);
    if (replaces && !S_ISDIR(status.st_mode)) {
      *error = Refusal(named_, "it is no longer a folder");
      return false;
    }
    if (renameat2(AT_FDCWD, partial_.c_str(), AT_FDCWD, target_.c_str(),
                  replaces ? RENAME_EXCHANGE : RENAME_NOREPLACE) == 0) {
      if (replaces) RemoveFrameFolder(partial_);  // the old frames, under the run's name now
      return true;
    }
    if (errno != EINVAL) return Fail(errno, error);
    // A file system that cannot swap two names in one step: the old folder
    // is moved aside (where it stays, should the run be killed now), then
    // the run's own takes the name.
    const std::string aside = partial_ + std::string(kAsideTag);
    if (replaces && std::rename(target_.c_str(), aside.c_str()) != 0) return Fail(errno, error);
    if (std::rename(partial_.c_str(), target_.c_str()) != 0) {
      const int rename_errno = errno;
      if (replaces) std::rename(aside.c_str(), target_.c_str());
      return Fail(rename_errno, error);
    }
    if (replaces) RemoveFrameFolder(aside);
    return true;
  }

  std::string named_;    // as the user gave it, for messages
  std::string target_;   // the named folder, without the trailing '/'
  std::string partial_;  // the run's own folder beside it
  int fd_;               // the run's folder, locked while the run lives
  bool placed_ = false;
};

}  // namespace

std::optional<std::string> CheckPngFolder(const std::string& folder) {
  const FolderNames names(folder);
  if (names.name.empty() || names.name == "." || names.name == "..") {
    return Refusal(folder, "give the folder by its own name, as in frames/");
  }
  // The new folder is made beside the named one.
  struct stat parent {};
  if (stat(names.parent.c_str(), &parent) != 0) return Refusal(folder, std::strerror(errno));
  if (!S_ISDIR(parent.st_mode)) return Refusal(folder, std::strerror(ENOTDIR));
  if (access(names.parent.c_str(), W_OK | X_OK) != 0) return Refusal(folder, std::strerror(errno));

  struct stat status {};
  if (lstat(names.path.c_str(), &status) != 0) {
    return errno == ENOENT ? std::nullopt : std::optional(Refusal(folder, std::strerror(errno)));
  }
  if (S_ISLNK(status.st_mode)) return Refusal(folder, "it is a symbolic link (give the folder itself)");
  if (!S_ISDIR(status.st_mode)) return Refusal(folder, "it is not a folder");
  // A mount point cannot be swapped for another folder.
  if (status.st_dev != parent.st_dev) return Refusal(folder, "it is a mount point");
  // Its frames are removed once the new recording has taken its place.
  if (access(names.path.c_str(), W_OK | X_OK) != 0) return Refusal(folder, std::strerror(errno));
  std::string error;
  const auto other = OtherThanFrames(names.path, &error);
  if (!error.empty()) return Refusal(folder, error);
  if (other) return Refusal(folder, "it holds " + Quoted(*other) + ", which is not a recording's frame");
  return std::nullopt;
}

std::unique_ptr<FrameSink> OpenPngFolderSink(const std::string& folder, std::string* error) {
  if (auto refusal = CheckPngFolder(folder)) {
    *error = *refusal;
    return nullptr;
  }
  // Before any folder is made: a writer that cannot be loaded leaves none.
  if (!LoadPngWriter(error)) {
    *error = folder + ": " + *error;
    return nullptr;
  }
  const FolderNames names(folder);
  RemoveFoldersOfDeadRuns(names);
  struct stat replaced {};
  const bool replaces = lstat(names.path.c_str(), &replaced) == 0;
  for (int attempt = 0; attempt < kPartialNameAttempts; ++attempt) {
    std::string partial = names.partial_path + std::to_string(getpid());
    if (attempt > 0) partial += "-" + std::to_string(attempt);
    if (mkdir(partial.c_str(), 0777) != 0) {
      if (errno == EEXIST) continue;
      *error = Refusal(folder, std::strerror(errno));
      return nullptr;
    }
    const int fd = open(partial.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_EX) != 0 || (replaces && !TakeOverAccess(fd, replaced))) {
      *error = Refusal(folder, std::strerror(errno));
      if (fd >= 0) close(fd);
      rmdir(partial.c_str());
      return nullptr;
    }
    return std::make_unique<PngFolderSink>(folder, names.path, std::move(partial), fd);
  }
  *error = Refusal(folder, "too many partial folders beside it");
  return nullptr;
}

}  // namespace platform
