#include "platform/window/window_recording.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/host_support/picture_fit.h"
#include "platform/recorder/recorder.h"

namespace platform {
namespace {

// Beyond this many the folder is full of our recordings and we stop looking.
constexpr int kMaxRecordings = 10000;

std::string RecordingName(const std::string& prefix, int n) {
  char number[16];
  std::snprintf(number, sizeof number, "%04d", n);
  return prefix + "-" + number + ".mkv";
}

}  // namespace

std::unique_ptr<WindowRecording> WindowRecording::Start(const std::string& prefix,
                                                        const std::vector<Chapter>& chapters,
                                                        std::string* error) {
  for (int n = 1; n <= kMaxRecordings; ++n) {
    const std::string name = RecordingName(prefix, n);
    std::error_code ignored;
    if (std::filesystem::exists(name, ignored)) continue;
    // Matroska has its chapters written at its end, once the span is known;
    // its title is in its header, written before.
    const RecordingLabels labels{prefix, RecordingTag(prefix), {}};
    auto sink = OpenFrameSink(name, VideoFormat::kMkv, FrameSize{}, labels, error);
    if (sink == nullptr) return nullptr;
    return std::unique_ptr<WindowRecording>(new WindowRecording(name, std::move(sink), chapters));
  }
  *error = "no free recording name left for " + prefix;
  return nullptr;
}

WindowRecording::WindowRecording(std::string name, std::unique_ptr<PipelinedSink> sink,
                                 std::vector<Chapter> chapters)
    : name_(std::move(name)), sink_(std::move(sink)), chapters_(std::move(chapters)) {
  const FrameSize size;
  frame_.Resize(size.width, size.height);
}

WindowRecording::~WindowRecording() {
  if (!stopped_) sink_->Discard();
}

bool WindowRecording::Add(const Picture& picture, std::int64_t frame) {
  if (first_frame_ && frame != *first_frame_ + frames_) return false;
  if (!first_frame_) first_frame_ = frame;
  if (error_.empty()) {
    // Half the frames of a show are the picture before again: those are
    // neither drawn nor copied.
    if (source_ && picture == *source_) {
      sink_->Repeat(frames_, &error_);
    } else {
      source_ = picture;
      // Every pixel is drawn anew, so the sink may keep the frame's pixels.
      DrawNearest(picture, FitFourByThree(frame_.width, frame_.height), frame_);
      sink_->Take(frame_, frames_, &error_);
    }
  }
  ++frames_;
  return true;
}

bool WindowRecording::Stop(std::string* error) {
  stopped_ = true;
  if (frames_ == 0 && error_.empty()) error_ = "no frame was shown while recording";
  if (error_.empty()) {
    sink_->EndChapters(ChaptersOfSpan(chapters_, first_frame_.value_or(0), frames_));
    sink_->Close(&error_);
  }
  if (error_.empty()) return true;
  sink_->Discard();
  *error = error_;
  return false;
}

}  // namespace platform
