#include "platform/recorder/png_folder_sink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/png/png_writer.h"

namespace platform {
namespace {

// Frames favour speed: the files are still lossless.
constexpr int kFrameCompression = 1;

class PngFolderSink : public FrameSink {
 public:
  PngFolderSink(std::string folder, bool created) : folder_(std::move(folder)), created_(created) {}

  bool Write(const Picture& frame, std::int64_t index, std::string* error) override {
    written_ = index + 1;
    return WritePng(FramePath(index), frame, {.compression = kFrameCompression}, error);
  }

  // Frames an earlier, longer recording left after ours would play on as if
  // they were part of it.
  bool Close(std::string*) override {
    for (std::int64_t index = written_; std::remove(FramePath(index).c_str()) == 0; ++index) {
    }
    return true;
  }

  void Discard() override {
    if (created_) rmdir(folder_.c_str());
  }

 private:
  std::string FramePath(std::int64_t index) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(index));
    return folder_ + name;
  }

  std::string folder_;  // ends in '/'
  bool created_;
  std::int64_t written_ = 0;
};

}  // namespace

std::unique_ptr<FrameSink> OpenPngFolderSink(const std::string& folder, std::string* error) {
  bool created = false;
  if (mkdir(folder.c_str(), 0777) == 0) {
    created = true;
  } else if (errno != EEXIST) {
    *error = folder + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    *error = folder + ": not a folder";
    return nullptr;
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    *error = folder + ": " + std::strerror(errno);
    if (created) rmdir(folder.c_str());
    return nullptr;
  }
  return std::make_unique<PngFolderSink>(folder, created);
}

}  // namespace platform
