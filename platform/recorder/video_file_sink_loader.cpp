// OpenVideoFileSink for the programs: loads the encoder module on first use
// (module_loader.h).
#include "platform/host_support/module_loader.h"
#include "platform/recorder/video_file_sink.h"
#include "platform/recorder/video_file_sink_module.h"

namespace platform {
std::unique_ptr<FrameSink> OpenVideoFileSink(const std::string& path, VideoFormat format, FrameSize size,
                                             const RecordingLabels& labels, std::string* error) {
  // The static keeps the first call's result for good, a failure too: once the load has failed,
  // later calls give the same error under their own path, without another try.
  static const auto module = LoadEntry<OpenVideoFileSinkEntry>("the video encoder", VIDEO_ENCODER_MODULE_NAME,
                                                               kOpenVideoFileSinkEntryName);
  if (module.open == nullptr) {
    *error = path + ": " + module.error;
    return nullptr;
  }
  // The entry returns a bare pointer that the caller owns, so it is wrapped at once; a null one
  // becomes an empty unique_ptr, which callers see as failure.
  return std::unique_ptr<FrameSink>(module.open(path, format, size, labels, error));
}

}  // namespace platform
