// What the window saves of the show: F12's screenshots, Ctrl+R's
// recordings.
#include "platform/player/play_time.h"
#include "platform/window/screenshot.h"
#include "platform/window/window_host_class.h"

namespace platform {

void WindowHost::SaveScreenshot() {
  std::string error;
  const auto names = SaveScreenshots(latest_, ScreenshotName(title_, shown_frame_), &error);
  if (names.empty()) {
    Tell("screenshot not saved: " + error, stderr);
    return;
  }
  Tell("saved " + names[0] + " and " + names[1], stdout);
}

void WindowHost::ToggleRecording() {
  if (recording_ != nullptr) {
    StopRecording("");
    return;
  }
  std::string error;
  recording_ = WindowRecording::Start(title_, map_.chapters, &error);
  if (recording_ == nullptr) {
    output_failed_ = true;
    Tell("not recording: " + error, stderr);
    return;
  }
  Tell("recording to " + recording_->name() + " (Ctrl+R stops)", stdout);
}

// The loop begins again: what comes is no continuation of the clip.
void WindowHost::StartsAgain() {
  if (recording_ != nullptr) StopRecording("cut where the loop begins again");
}

// Completes the recording, which holds the frames from the first one shown
// after Ctrl+R to the last before what `why` names ("": Ctrl+R again): those
// a headless run started at the same time of day shows.
void WindowHost::StopRecording(const std::string& why) {
  const std::unique_ptr<WindowRecording> recording = std::move(recording_);
  std::string error;
  if (!recording->Stop(&error)) {
    output_failed_ = true;
    Tell(recording->name() + " not recorded: " + error, stderr);
    return;
  }
  const std::int64_t first = *recording->first_frame();
  const std::int64_t end = first + recording->frames();
  Tell("recorded " + recording->name() + ": frames " + std::to_string(first) + " to " +
           std::to_string(end - 1) + " (" + ClockText(FrameTime(first)) + " to " + ClockText(FrameTime(end)) +
           ")" + (why.empty() ? "" : ", " + why) + "; the frames of --headless --clock " + clock_,
       stdout);
}

}  // namespace platform
