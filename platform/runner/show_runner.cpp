/*
 * Resumes a show's fiber against its machine, for one frame or a longer stretch, and moves the two
 * back and forth within their run. Methods that lean on the platform's functions first make this
 * machine the running one, as those functions act on one process-wide pointer. RunFrame and
 * PlayUnseenTo both go through ResumeThrough, which settles the next frame and the exit code; GoTo
 * is a Restore followed by an unseen run. Whichever of these three comes first takes the power-on
 * snapshot, so setting up must be over by then.
 */
#include "platform/runner/show_runner.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/pc/keyboard.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/runtime.h"
#include "platform/pc/scanout.h"
#include "platform/pc/trace.h"
#include "platform/runner/headless_host.h"

namespace platform {

namespace {

std::uint64_t NewRunnerId() {
  // Ids start at 1, so a Snapshot left at its default runner 0 matches no runner.
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

ShowRunner::ShowRunner(std::function<void()> show, std::uint32_t ticks_at_start)
    : id_(NewRunnerId()),
      owned_pc_(std::make_unique<Pc>(ticks_at_start)),
      pc_(owned_pc_.get()),
      fiber_(std::move(show)) {
  pc_->side.fiber = &fiber_;
  Attach();
}

ShowRunner::ShowRunner(std::function<void()> show, Pc& pc)
    : id_(NewRunnerId()), pc_(&pc), fiber_(std::move(show)) {
  pc_->side.fiber = &fiber_;
  Attach();
}

ShowRunner::~ShowRunner() {
  // A machine passed in lives on after the runner and must not keep a pointer to its fiber; an
  // owned one dies here, so it cannot stay the running one.
  pc_->side.fiber = nullptr;
  if (owned_pc_ != nullptr && running_pc == pc_) running_pc = nullptr;
}

void ShowRunner::Attach() { running_pc = pc_; }

Machine& ShowRunner::machine() { return pc_->machine; }

MachineSide& ShowRunner::side() { return pc_->side; }

void ShowRunner::SetHeapCapacity(std::uint32_t bytes) {
  Attach();
  platform::SetHeapCapacity(bytes);
}

void ShowRunner::PressEscFromRead(std::uint64_t read) { pc_->machine.keyboard.esc_from_read = read; }

void ShowRunner::StartTrace(std::FILE* stream, std::string_view program, Crc32Function crc32) {
  Attach();
  platform::StartTrace(stream, program, crc32);
}

void ShowRunner::TraceExit() {
  Attach();
  // Needs an exit code, so it may be called only after a run has returned false.
  TraceEvent(TraceKind::kExit, std::to_string(*exit_code_));
}

void ShowRunner::CloseTrace() {
  Attach();
  platform::CloseTrace();
}

Picture ShowRunner::LastScreen() {
  Attach();
  return ComposeScreen();
}

Screen ShowRunner::ScreenShowing(const Picture& picture) {
  Attach();
  Screen screen = platform::ScreenShowing(picture);
  screen.machine = &pc_->machine;
  return screen;
}

bool ShowRunner::ResumeThrough(std::int64_t last, Host& host) {
  pc_->side.yields_from_frame = last;
  // A show that has not started has no deadline of its own yet; one that
  // has works its next one out as it carries on.
  if (next_frame_ == 0 && !fiber_.started()) virtual_clock().deadline = ScanoutNextDeadline();
  fiber_.Resume();

  for (const ChapterMark& mark : pc_->side.chapters) host.OnChapter(mark.name, mark.frame, mark.at);
  // Emptied once told, so the next stretch does not report the same chapters again.
  pc_->side.chapters.clear();
  // The frame under way when the program ended is not finished; the ones
  // before it are, though the runner took the end of none of them.
  if (fiber_.exit_code()) {
    exit_code_ = fiber_.exit_code();
    next_frame_ = pc_->machine.scanout.frame;
    return false;
  }
  // The machine still counts the frame that has just ended: after frame 41, the next is 42.
  next_frame_ = pc_->machine.scanout.frame + 1;
  return true;
}

bool ShowRunner::RunFrame(Host& host) {
  Attach();
  if (!power_on_) power_on_ = Save();
  seek_request_.reset();
  if (exit_code_) return false;
  ScanoutCache& frame = pc_->side.scanout;
  frame.wants_pictures = host.WantsPictures();
  pc_->side.gathers_frame_events = host.WantsFrameEvents();
  pc_->side.frame_events.Clear();
  if (!ResumeThrough(next_frame_, host)) return false;
  const std::int64_t ended = next_frame_ - 1;
  if (frame.finished_picture != nullptr) {
    Screen screen = ScreenShowing(*frame.finished_picture);
    if (pc_->side.gathers_frame_events) screen.events = &pc_->side.frame_events;
    host.OnFrame(screen, ended, frame.frame_end);
  }
  FrameInput input;
  host.OnFrameEnd(frame.frame_end, input);
  // The host's callbacks may have run another runner, and the keys must reach this machine.
  Attach();
  for (const KeyEvent& key : input.keys()) key.down ? KeyDown(key.scan_code) : KeyUp(key.scan_code);
  // An end request wins over a seek given in the same input.
  if (input.end_request()) {
    exit_code_ = input.end_request();
    return false;
  }
  seek_request_ = input.seek_request();
  return true;
}

bool ShowRunner::PlayUnseenTo(std::int64_t frame, Host& chapters) {
  Attach();
  if (!power_on_) power_on_ = Save();
  seek_request_.reset();
  if (exit_code_) return false;
  if (next_frame_ >= frame) return true;
  pc_->side.scanout.wants_pictures = false;
  pc_->side.gathers_frame_events = false;
  pc_->side.frame_events.Clear();
  // To leave frame 64 next, the show runs through the end of frame 63.
  return ResumeThrough(frame - 1, chapters);
}

Snapshot ShowRunner::Save() const { return Snapshot{id_, next_frame_, pc_->machine, fiber_.Save()}; }

void ShowRunner::Restore(const Snapshot& snapshot) {
  if (snapshot.runner != id_) {
    std::fprintf(
        stderr,
        "A snapshot of runner %llu cannot be put back on runner %llu: the show's stack in it holds the "
        "addresses of its own runner's machine\n",
        static_cast<unsigned long long>(snapshot.runner), static_cast<unsigned long long>(id_));
    std::abort();
  }
  pc_->machine = snapshot.machine;
  // What the side holds here belongs to the run being left, not to the machine just put back.
  pc_->side.scanout.Forget();
  pc_->side.trace.hashed.Forget();
  pc_->side.chapters.clear();
  pc_->side.frame_events.Clear();
  fiber_.Restore(snapshot.fiber);
  next_frame_ = snapshot.frame;
  // Without this, a show that had ended would refuse to play on from the snapshot.
  exit_code_.reset();
  seek_request_.reset();
}

void ShowRunner::GoTo(std::int64_t frame, const Checkpoints* checkpoints) {
  if (!power_on_) power_on_ = Save();
  const Snapshot* from = checkpoints != nullptr ? checkpoints->Before(frame) : nullptr;
  // With checkpoints at 0, 32, 64 and 96, a seek to 100 restores 96 and plays frames 96 to 99.
  Restore(from != nullptr ? *from : *power_on_);
  HeadlessHost unseen;
  PlayUnseenTo(frame, unseen);
}

SilentRun::SilentRun(ShowRunner& runner)
    : side_(runner.side()),
      trace_(std::exchange(side_.trace.stream, nullptr)),
      reports_errors_(side_.reports_errors) {
  side_.reports_errors = false;
}

SilentRun::~SilentRun() {
  side_.trace.stream = trace_;
  side_.reports_errors = reports_errors_;
}

}  // namespace platform
