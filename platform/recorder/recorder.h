// Records what the beam draws, frame by frame, while another host (the
// window, or nothing) shows it. Every way the program ends goes through
// Finish, which completes the file. The first frame it is handed is the
// recording's first (a clip starts where the player starts showing).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/host.h"
#include "platform/pc/virtual_clock.h"
#include "platform/recorder/frame_sink.h"
#include "platform/recorder/pipelined_sink.h"
#include "platform/recorder/recording_labels.h"
#include "platform/recorder/video_file_sink.h"
#include "platform/runner/show_map.h"

namespace platform {

struct RecordingRequest {
  std::string path;  // a file, or a folder ending in '/'
  FrameSize size;
  Nanoseconds expected_duration = 0;  // for the progress bar; 0: unknown
  // How long the last screen stands at the end (one frame at least), as the
  // window holds it until a key.
  Nanoseconds hold = 0;
  // No window: progress is shown on a terminal.
  bool headless = false;
  std::string program_name;
  // A clip cut before the show's end holds just this many frames, without
  // the last screen after them (0: up to the end, the last screen last).
  std::int64_t frames = 0;
  // The show's chapters, for those the recording's frames hold.
  std::vector<Chapter> chapters = {};
  // Told why at the first write that fails, when a person watches: the
  // recording's work stops and its file is removed there and then.
  std::function<void(const std::string&)> on_failure = nullptr;
  // Each frame is the x-ray view (platform/xray) over the whole frame size,
  // its chapters named from `chapters`, rather than the screen alone.
  bool xray = false;
};

// Why the recording cannot be made, opening nothing: neither `format` (none:
// the name's) nor the name gives a format, they disagree, or the name cannot
// be written without harm to what it holds.
std::optional<std::string> CheckRecordingPath(const std::string& path, std::optional<VideoFormat> format);

// Why a recording of `size` cannot be made in `format` (none: the one
// `path`'s extension names, if any): H.264
// has no level for frames past 139264 blocks of 16x16 dots (7680x4320 is
// 129600), and FFV1 and animated WebP past 3840x2880 dots, VP9 past
// 5120x3840 and GIF past 7680x4320 would take more than 2 GB of memory (FFV1
// keeps 148 bytes a dot for its output); nothing when it can.
std::optional<std::string> CheckRecordingSize(const std::string& path, std::optional<VideoFormat> format,
                                              FrameSize size);

// The frames the last screen fills when it stands for `hold` at the end: those
// that begin within it, one at least.
std::int64_t FramesHeld(Nanoseconds hold);

// Opens the recording in `format` (none: the one its name's extension asks
// for), labelled with `labels`; null and a one-line reason when there is no
// format or the name cannot be written, with nothing left behind.
std::unique_ptr<PipelinedSink> OpenFrameSink(const std::string& path, std::optional<VideoFormat> format,
                                             FrameSize size, const RecordingLabels& labels,
                                             std::string* error);

class Recorder : public Host {
 public:
  Recorder(std::unique_ptr<PipelinedSink> sink, std::unique_ptr<Host> shown_on,
           const RecordingRequest& request);
  ~Recorder() override;

  // Every picture while it records; once it has failed, those of the host.
  bool WantsPictures() const override;
  bool WantsFrameEvents() const override;
  void OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds at) override;
  void OnFrameEnd(Nanoseconds at, FrameInput& input) override;
  std::optional<std::int64_t> PlayAgain(const Screen& last_screen, Nanoseconds at, int exit_code) override;
  // Adds the last screen for the hold and completes the file, then lets the
  // host it wraps finish.
  int Finish(const Screen& last_screen, Nanoseconds at, int exit_code) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
