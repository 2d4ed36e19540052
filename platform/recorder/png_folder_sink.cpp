#include "platform/recorder/png_folder_sink.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/host_support/message_text.h"
#include "platform/host_support/output_file.h"
#include "platform/png/png_writer.h"

namespace platform {
namespace {

// Frames favour speed: the files are still lossless.
constexpr int kFrameCompression = 1;

std::string FramePath(const std::string& folder, std::int64_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(index));
  return folder + name;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// frame-NNNNNN.png, or the partial file of one a killed run left:
// frame-NNNNNN.partial-PID[-N].png.
bool IsFrameName(std::string_view name) {
  constexpr std::string_view kStart = "frame-", kEnd = ".png", kPartial = ".partial-";
  if (!name.starts_with(kStart) || !name.ends_with(kEnd)) return false;
  name = name.substr(kStart.size(), name.size() - kStart.size() - kEnd.size());
  const auto partial = name.find(kPartial);
  if (partial == std::string_view::npos) return AllDigits(name);
  if (!AllDigits(name.substr(0, partial))) return false;
  std::string_view tag = name.substr(partial + kPartial.size());
  const auto dash = tag.find('-');
  if (dash != std::string_view::npos && !AllDigits(tag.substr(dash + 1))) return false;
  return AllDigits(tag.substr(0, dash));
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

class PngFolderSink : public FrameSink {
 public:
  PngFolderSink(std::string folder, bool created) : folder_(std::move(folder)), created_(created) {}
  ~PngFolderSink() override {
    if (!closed_) Discard();
  }

  bool Write(const Picture& frame, std::int64_t index, std::string* error) override {
    const std::string path = FramePath(folder_, index);
    auto file = OutputFile::Create(path, error);
    if (file == nullptr) return false;
    std::FILE* stream = file->OpenStream();
    if (stream == nullptr) {
      *error = file->WriteError(errno);
      return false;
    }
    const bool written = WritePngTo(stream, frame, kFrameCompression);
    const bool flushed = std::fclose(stream) == 0;
    if (!written || !flushed) {
      *error = file->WriteError(EIO);
      return false;
    }
    if (!file->Complete(error)) return false;
    // Frames are written side by side: the count only ever grows.
    for (std::int64_t count = written_;
         count < index + 1 && !written_.compare_exchange_weak(count, index + 1);) {
    }
    return true;
  }

  // Each frame is a file of its own: compressing them is spread over the cores.
  int ConcurrentWrites() const override {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  }

  // Frames an earlier, longer recording left after ours would play on as if
  // they were part of it.
  bool Close(std::string*) override {
    closed_ = true;
    for (std::int64_t index = written_; std::remove(FramePath(folder_, index).c_str()) == 0; ++index) {
    }
    return true;
  }

  // A folder this run made goes with the frames in it; in one that was there,
  // the frames written have already replaced the old ones.
  void Discard() override {
    closed_ = true;
    if (!created_) return;
    for (std::int64_t index = 0; index < written_; ++index) std::remove(FramePath(folder_, index).c_str());
    rmdir(folder_.c_str());
  }

 private:
  std::string folder_;  // ends in '/'
  bool created_;
  bool closed_ = false;
  std::atomic<std::int64_t> written_ = 0;  // frames 0 to written_ - 1
};

}  // namespace

std::optional<std::string> CheckPngFolder(const std::string& folder) {
  const auto refuse = [&](const std::string& why) {
    return "cannot record to " + Quoted(folder) + ": " + why;
  };
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) {
    if (errno != ENOENT) return refuse(std::strerror(errno));
    // Missing: it is made in its parent.
    std::string parent = folder.substr(0, folder.find_last_not_of('/') + 1);
    const auto slash = parent.rfind('/');
    parent = slash == std::string::npos ? "." : slash == 0 ? "/" : parent.substr(0, slash);
    if (stat(parent.c_str(), &status) != 0) return refuse(std::strerror(errno));
    if (!S_ISDIR(status.st_mode)) return refuse(std::strerror(ENOTDIR));
    if (access(parent.c_str(), W_OK | X_OK) != 0) return refuse(std::strerror(errno));
    return std::nullopt;
  }
  if (!S_ISDIR(status.st_mode)) return refuse("it is not a folder");
  if (access(folder.c_str(), W_OK | X_OK) != 0) return refuse(std::strerror(errno));
  std::string error;
  const auto other = OtherThanFrames(folder, &error);
  if (!error.empty()) return refuse(error);
  if (other) return refuse("it holds " + Quoted(*other) + ", which is not a recording's frame");
  return std::nullopt;
}

std::unique_ptr<FrameSink> OpenPngFolderSink(const std::string& folder, std::string* error) {
  if (auto refusal = CheckPngFolder(folder)) {
    *error = *refusal;
    return nullptr;
  }
  bool created = false;
  if (mkdir(folder.c_str(), 0777) == 0) {
    created = true;
  } else if (errno != EEXIST) {
    *error = "cannot record to " + Quoted(folder) + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<PngFolderSink>(folder, created);
}

}  // namespace platform
