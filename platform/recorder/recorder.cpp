#include "platform/recorder/recorder.h"

#include <cstdio>
#include <optional>

#include "platform/host_support/message_text.h"
#include "platform/host_support/output_file.h"
#include "platform/host_support/picture_fit.h"
#include "platform/pc/clock.h"
#include "platform/pc/vga_timing.h"
#include "platform/recorder/frame_sink.h"
#include "platform/recorder/pipelined_sink.h"
#include "platform/recorder/png_folder_sink.h"
#include "platform/recorder/progress_bar.h"
#include "platform/recorder/video_file_sink.h"
#include "platform/xray/xray_drawing.h"
#include "platform/xray/xray_frame.h"

namespace platform {
namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The video format a file's name asks for.
std::optional<VideoFormat> FormatOf(const std::string& path) {
  struct Extension {
    const char* text;
    VideoFormat format;
  };
  for (const Extension& extension :
       {Extension{".mp4", VideoFormat::kMp4}, Extension{".mkv", VideoFormat::kMkv},
        Extension{".gif", VideoFormat::kGif}, Extension{".webm", VideoFormat::kWebm},
        Extension{".webp", VideoFormat::kWebp}}) {
    if (EndsWith(path, extension.text)) return extension.format;
  }
  return std::nullopt;
}

// The format to write `path` in: the one asked for (`asked`, from --format)
// or the one its extension names; a one-line reason when there is none, or
// the two disagree.
std::optional<VideoFormat> ResolveFormat(const std::string& path, std::optional<VideoFormat> asked,
                                         std::string* error) {
  const std::optional<VideoFormat> named = FormatOf(path);
  if (named && asked && *named != *asked) {
    *error = "cannot record to " + Quoted(path) + ": its name asks for another format than --format";
    return std::nullopt;
  }
  if (!named && !asked) {
    *error = "cannot record to " + Quoted(path) +
             ": unknown format (use .mp4, .mkv, .webm, .gif, .webp or a folder ending in /; for a device or "
             "a pipe, --format mp4|mkv|webm|gif|webp)";
  }
  return asked ? asked : named;
}

std::string FormatForAFolder(const std::string& path) {
  return "cannot record to " + Quoted(path) + ": --format is for a video file, and a folder holds PNG frames";
}

}  // namespace

std::optional<std::string> CheckRecordingPath(const std::string& path, std::optional<VideoFormat> format) {
  if (EndsWith(path, "/")) return format ? FormatForAFolder(path) : CheckPngFolder(path);
  std::string error;
  if (!ResolveFormat(path, format, &error)) return error;
  return CheckOutputPath(path);
}

std::optional<std::string> CheckRecordingSize(const std::string& path, std::optional<VideoFormat> asked,
                                              FrameSize size) {
  const std::optional<VideoFormat> format = asked ? asked : FormatOf(path);
  if (!format) return std::nullopt;
  const std::string refused = "cannot record " + std::to_string(size.width) + "x" +
                              std::to_string(size.height) + " to " + Quoted(path);
  const std::int64_t dots = std::int64_t{size.width} * size.height;
  switch (*format) {
    case VideoFormat::kMp4: {
      // H.264's largest level, 6.2, holds frames of this many macroblocks.
      constexpr std::int64_t kMostMacroblocks = 139264;
      const std::int64_t macroblocks = std::int64_t{(size.width + 15) / 16} * ((size.height + 15) / 16);
      if (macroblocks <= kMostMacroblocks) return std::nullopt;
      return refused + ": H.264 takes frames of at most " + std::to_string(kMostMacroblocks) +
             " blocks of 16x16 dots (7680x4320 has 129600)";
    }
    case VideoFormat::kMkv:
      if (dots <= std::int64_t{3840} * 2880) return std::nullopt;
      return refused + ": lossless frames past 3840x2880 dots take more than 2 GB of memory";
    case VideoFormat::kGif:
      if (dots <= std::int64_t{7680} * 4320) return std::nullopt;
      return refused + ": GIF frames past 7680x4320 dots take more than 2 GB of memory";
    case VideoFormat::kWebm:
      if (dots <= std::int64_t{5120} * 3840) return std::nullopt;
      return refused + ": VP9 frames past 5120x3840 dots take more than 2 GB of memory";
    case VideoFormat::kWebp:
      if (dots <= std::int64_t{3840} * 2880) return std::nullopt;
      return refused + ": animated WebP frames past 3840x2880 dots take more than 2 GB of memory";
  }
  return std::nullopt;
}

std::int64_t FramesHeld(Nanoseconds hold) {
  std::int64_t held = 1;
  while (vga_timing::FrameStart(held) < hold) ++held;
  return held;
}

std::unique_ptr<PipelinedSink> OpenFrameSink(const std::string& path, std::optional<VideoFormat> format,
                                             FrameSize size, const RecordingLabels& labels,
                                             std::string* error) {
  std::unique_ptr<FrameSink> sink;
  if (EndsWith(path, "/")) {
    if (format) {
      *error = FormatForAFolder(path);
    } else {
      sink = OpenPngFolderSink(path, error);
    }
  } else if (const auto resolved = ResolveFormat(path, format, error)) {
    sink = OpenVideoFileSink(path, *resolved, size, labels, error);
  }
  return sink ? Pipelined(std::move(sink)) : nullptr;
}

struct Recorder::State {
  State(std::unique_ptr<PipelinedSink> sink_in, std::unique_ptr<Host> shown_on_in,
        const RecordingRequest& request)
      : sink(std::move(sink_in)),
        shown_on(std::move(shown_on_in)),
        program_name(request.program_name),
        target(request.xray ? Rect{0, 0, request.size.width, request.size.height}
                            : FitFourByThree(request.size.width, request.size.height)),
        xray(request.xray),
        hold(request.hold),
        frame_limit(request.frames),
        chapters(request.chapters),
        on_failure(request.on_failure),
        progress(request.headless ? stderr : nullptr, "recording",
                 request.expected_duration > 0 ? request.expected_duration + request.hold : 0) {
    frame.Resize(request.size.width, request.size.height);
    frame_size = request.size;
  }

  // Hands the sink the frame of the screen's picture as frame `index`.
  void Record(const Picture& picture, std::int64_t index) {
    // Half the frames of a show are the picture before again: those are
    // neither drawn nor copied.
    if (source && picture == *source) {
      sink->Repeat(index, &error);
      return;
    }
    source = picture;
    if (sink->FitsPictures()) {
      sink->Write(picture, index, &error);
      return;
    }
    // Every pixel of the frame is drawn anew, so the sink may keep its pixels.
    DrawNearest(picture, target, frame);
    sink->Take(frame, index, &error);
  }

  // What is recorded of `screen`, frame `frame` of the show: the screen's
  // picture, or the x-ray view of the frame at the recording's size.
  const Picture& Recorded(const Screen& screen, std::int64_t frame, Nanoseconds at) {
    if (!xray) return screen.picture;
    std::string playing;  // the chapter playing during the frame
    for (const Chapter& chapter : chapters) {
      if (chapter.frame <= frame) playing = chapter.name;
    }
    xray_view.Resize(frame_size.width, frame_size.height);
    DrawXray(TakeXray(screen, frame, at, playing), screen.picture, xray_view);
    return xray_view;
  }

  std::unique_ptr<PipelinedSink> sink;
  std::unique_ptr<Host> shown_on;
  std::string program_name;
  Rect target;
  bool xray;
  FrameSize frame_size;
  Picture xray_view;
  Nanoseconds hold;
  Picture frame;
  std::optional<Picture> source;  // the screen's picture recorded last
  std::int64_t frame_limit;
  std::vector<Chapter> chapters;            // the show's
  std::optional<std::int64_t> first_frame;  // the show's frame recorded first
  Nanoseconds first_at = 0;
  std::int64_t next_index = 0;
  std::string error;  // the first write that failed
  std::function<void(const std::string&)> on_failure;
  bool discarded = false;
  ProgressBar progress;

  // What this recording wrote is removed, once.
  void Discard() {
    if (discarded) return;
    discarded = true;
    sink->Discard();
  }
};

Recorder::Recorder(std::unique_ptr<PipelinedSink> sink, std::unique_ptr<Host> shown_on,
                   const RecordingRequest& request)
    : state_(std::make_unique<State>(std::move(sink), std::move(shown_on), request)) {}

Recorder::~Recorder() = default;

bool Recorder::WantsPictures() const { return state_->error.empty() || state_->shown_on->WantsPictures(); }

void Recorder::OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds at) {
  State& s = *state_;
  if (!s.first_frame) {
    s.first_frame = frame;
    s.first_at = at;
  }
  const std::int64_t index = frame - *s.first_frame;
  if (s.error.empty()) {
    s.Record(s.Recorded(screen, frame, at), index);
    if (!s.error.empty() && s.on_failure) {
      s.Discard();
      s.on_failure(s.error);
    }
  }
  s.next_index = index + 1;
  s.progress.Update(at - s.first_at);
  s.shown_on->OnFrame(screen, frame, at);
}

bool Recorder::WantsFrameEvents() const {
  return (state_->xray && state_->error.empty()) || state_->shown_on->WantsFrameEvents();
}

void Recorder::OnFrameEnd(Nanoseconds at, FrameInput& input) { state_->shown_on->OnFrameEnd(at, input); }

std::optional<std::int64_t> Recorder::PlayAgain(const Screen& last_screen, Nanoseconds at, int exit_code) {
  return state_->shown_on->PlayAgain(last_screen, at, exit_code);
}

int Recorder::Finish(const Screen& last_screen, Nanoseconds at, int exit_code) {
  State& s = *state_;
  if (s.error.empty()) {
    // A clip cut short ends with its last frame: the screen after it is not
    // part of the span, nor is a hold on it.
    const bool clip_complete = s.frame_limit > 0 && s.next_index >= s.frame_limit;
    // The last screen fills the frames that begin within the hold after the end.
    const std::int64_t held = clip_complete ? 0 : FramesHeld(s.hold);
    const Picture& last = held > 0 ? s.Recorded(last_screen, s.first_frame.value_or(0) + s.next_index, at)
                                   : last_screen.picture;
    for (std::int64_t i = 0; i < held && s.error.empty(); ++i) {
      s.Record(last, s.next_index + i);
      s.progress.Update(at - s.first_at + vga_timing::FrameStart(i));
    }
    if (s.error.empty()) {
      s.sink->EndChapters(ChaptersOfSpan(s.chapters, s.first_frame.value_or(0), s.next_index + held));
      s.sink->Close(&s.error);
    }
  }
  s.progress.Update(at - s.first_at + s.hold);
  s.progress.Finish();
  if (!s.error.empty()) s.Discard();
  const int code = s.shown_on->Finish(last_screen, at, exit_code);
  if (s.error.empty()) return code;
  // Said once the host is done: a terminal is given back first, so that the
  // line stays on the shell's screen. A recording that failed is never
  // reported as a success.
  std::fprintf(stderr, "%s: %s\n", s.program_name.c_str(), s.error.c_str());
  return kOutputFailedExitCode;
}

}  // namespace platform
