#include "platform/player/player.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/pc/vga_timing.h"
#include "platform/player/play_time.h"

namespace platform {
namespace {

constexpr double kSeekSeconds = 5;
constexpr double kShortSeekSeconds = 1;
constexpr double kLongSeekSeconds = 30;
// Page Up further into a chapter than this goes to its start.
constexpr double kChapterStartSeconds = 1;
constexpr int kSlowestExponent = -3;  // 1/8
constexpr int kFastestExponent = 3;   // 8x
constexpr auto kMessageTime = std::chrono::seconds(2);
// Backwards play this far behind its pace no longer catches up.
constexpr auto kMostReverseLag = std::chrono::milliseconds(250);
// The program stopped at --to: ended as a closed window ends it.
constexpr int kCutExitCode = 0;
// 'q': as closing the window.
constexpr int kQuitExitCode = 0;

std::string SpeedText(int exponent) {
  if (exponent >= 0) return "speed " + std::to_string(1 << exponent) + "x";
  return "speed 1/" + std::to_string(1 << -exponent) + "x";
}

// A key went down for the PC among `input`'s keys from `first` on.
bool PcKeyWentDown(const FrameInput& input, std::size_t first) {
  const auto& keys = input.keys();
  return std::any_of(keys.begin() + static_cast<std::ptrdiff_t>(std::min(first, keys.size())), keys.end(),
                     [](const KeyEvent& key) { return key.down; });
}

}  // namespace

Player::Player(Host& shown, Viewer* viewer, PlayerOptions options)
    : shown_(shown), viewer_(viewer), options_(std::move(options)) {
  target_ = options_.from;
  arriving_ = target_ > 0;
}

double Player::Speed() const { return std::ldexp(1.0, speed_exponent_); }

// Paused or going backwards, the player shows every frame it lands on: that
// one is composed even where the host would have let it go unseen.
bool Player::WantsPictures() const {
  return frame_ >= target_ && (paused_ || reversing_ || shown_.WantsPictures());
}

void Player::OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds at) {
  pictured_ = true;
  shown_.OnFrame(screen, frame, at);
}

void Player::OnFrameEnd(Nanoseconds at, FrameInput& input) {
  ++frame_;
  ended_pictured_ = std::exchange(pictured_, false);
  if (frame_ < target_) {  // --from: the runner goes there before anything is shown
    input.RequestSeek(target_);
    frame_ = target_;
    return;
  }
  if (arriving_) Arrive();  // the next frame is the first shown
  shown_.OnFrameEnd(at, input);
  if (input.end_request()) {
    ended_by_request_ = true;
    return;
  }
  if (options_.to && frame_ >= *options_.to) {
    if (options_.loop) {
      if (viewer_ != nullptr) viewer_->StartsAgain();
      Jump(options_.from, input);
    } else {
      input.RequestEnd(kCutExitCode);
    }
    return;
  }
  if (viewer_ == nullptr || !viewer_->TakesKeys()) return;
  // 'q', or the window closed while the player waited.
  const auto ended = [&] {
    if (input.end_request()) ended_by_request_ = true;
    return ended_by_request_;
  };
  HandleKeys(input);
  if (reversing_ && !input.seek_request() && !input.end_request()) PlayBackwards(input);
  if (ended()) return;
  // Paused after a frame shown: virtual time stands still until a key. A
  // pause that came at the end of a frame the host did not take holds the
  // next one, which is composed for it.
  while (paused_ && !reversing_ && !step_ && frame_ > target_ && ended_pictured_ && !input.seek_request()) {
    const std::size_t keys_before = input.keys().size();
    viewer_->WaitForInput(input, overlay_until_);
    if (ended()) return;
    // A key for the PC (Esc) resumes the show, which sees it go down as
    // this frame ends.
    if (PcKeyWentDown(input, keys_before)) {
      SetPaused(false);
      viewer_->Repace(Speed());
      Say({"playing  " + Where(Position())}, false);
    }
    HandleKeys(input);
    if (reversing_ && !input.seek_request() && !input.end_request()) PlayBackwards(input);
    if (ended()) return;
    HideOverlayWhenDue();
  }
  // The loop's last frame has been shown, and held while paused: its first
  // comes next. A seek past it plays on, until the show comes into the loop
  // again.
  if (loop_end_ && !reversing_ && !input.seek_request() && !input.end_request() && Position() == *loop_end_) {
    viewer_->StartsAgain();
    Jump(*loop_start_, input);
  }
  step_ = false;
  HideOverlayWhenDue();
  KeepPositionShown();
}

std::optional<std::int64_t> Player::PlayAgain(const Screen& last_screen, Nanoseconds at, int exit_code) {
  // The hosts inside learn first that the show has ended (a trace is put in
  // place there); one that goes back into the show goes where it says.
  if (const auto frame = shown_.PlayAgain(last_screen, at, exit_code)) {
    frame_ = target_ = *frame;
    arriving_ = false;
    return frame;
  }
  if (ended_by_request_) return std::nullopt;
  if (options_.loop) {
    if (viewer_ != nullptr) viewer_->StartsAgain();
    return Restart(options_.from);
  }
  if (viewer_ == nullptr || !viewer_->TakesKeys()) return std::nullopt;
  SetPaused(false);
  SetReversing(false);
  if (!help_ && !overlay_until_) viewer_->ShowOverlay({});
  // The last screen stays until a key that is not one of the seeking keys.
  viewer_->ShowNow(last_screen);
  FrameInput input;
  for (;;) {
    viewer_->WaitForInput(input, overlay_until_);
    if (input.end_request()) return std::nullopt;
    HideOverlayWhenDue();
    if (const auto frame = viewer_->TakeSeek(); frame && options_.no_seeking.empty()) {
      return Restart(std::clamp<std::int64_t>(*frame, 0, LastFrame()));
    }
    for (const PlayerKey key : viewer_->TakePlayerKeys()) {
      switch (key) {
        case PlayerKey::kHelp: ToggleHelp(); break;
        case PlayerKey::kSlower: ChangeSpeed(-1); break;
        case PlayerKey::kFaster: ChangeSpeed(+1); break;
        case PlayerKey::kNormalSpeed: ChangeSpeed(-speed_exponent_); break;
        case PlayerKey::kForward:
        case PlayerKey::kForwardSecond:
        case PlayerKey::kForwardLong:
        case PlayerKey::kStep:
        case PlayerKey::kEnd:
        case PlayerKey::kLoop:
        case PlayerKey::kNextChapter: Say({"the end"}, false); break;
        case PlayerKey::kShowPosition: Say({"the end  " + ClockText(options_.map.length)}, false); break;
        case PlayerKey::kKeepPosition: ToggleKeptPosition(); break;
        case PlayerKey::kReverseEnd: break;
        default: {
          const auto target = BackIntoTheShow(key);
          if (!target) return std::nullopt;
          if (!options_.no_seeking.empty()) {
            Say({options_.no_seeking}, false);
            break;
          }
          const bool paused = key == PlayerKey::kStepBack;
          const std::int64_t frame = Restart(*target);
          SetPaused(paused);
          SetReversing(key == PlayerKey::kReverse);
          return frame;
        }
      }
    }
  }
}

std::optional<std::int64_t> Player::BackIntoTheShow(PlayerKey key) const {
  const std::int64_t end = frame_;
  const auto back = [&](double seconds) { return std::max<std::int64_t>(0, end - FramesIn(seconds)); };
  switch (key) {
    case PlayerKey::kBack: return back(kSeekSeconds);
    case PlayerKey::kBackSecond: return back(kShortSeekSeconds);
    case PlayerKey::kBackLong: return back(kLongSeekSeconds);
    case PlayerKey::kRestart: return 0;
    // The start of the chapter the last frame showed: one that begins with
    // the last screen has no frame to go back to.
    case PlayerKey::kPreviousChapter: {
      const Chapter* last = options_.map.ChapterAt(LastFrame());
      return last != nullptr ? last->frame : 0;
    }
    case PlayerKey::kStepBack:
    case PlayerKey::kReverse: return LastFrame();
    default: return std::nullopt;
  }
}

void Player::OutputFailed(const std::string& line) {
  // What the run wrote from power-on is gone; a seek now would make the
  // trace, which still runs, show another run.
  if (!options_.no_seeking.empty()) options_.no_seeking = "no seeking: " + line;
  if (viewer_ != nullptr) viewer_->ShowFailure(line);
}

int Player::Finish(const Screen& last_screen, Nanoseconds at, int exit_code) {
  return shown_.Finish(last_screen, at, exit_code);
}

// From the last screen: back into the show, shown from `target`.
std::int64_t Player::Restart(std::int64_t target) {
  frame_ = target_ = target;
  arriving_ = true;
  SetPaused(false);
  return target;
}

std::int64_t Player::Position() const { return arriving_ ? target_ : std::max<std::int64_t>(0, frame_ - 1); }

std::int64_t Player::HeldFrame() const { return Position() + (arriving_ || ended_pictured_ ? 0 : 1); }

std::int64_t Player::LastFrame() const {
  const std::int64_t end = options_.to ? std::min(*options_.to, options_.map.frames) : options_.map.frames;
  return std::max<std::int64_t>(0, end - 1);
}

void Player::HandleKeys(FrameInput& input) {
  if (const auto frame = viewer_->TakeSeek()) SeekTo(*frame, input);
  for (const PlayerKey key : viewer_->TakePlayerKeys()) {
    const std::int64_t at = Position();
    switch (key) {
      case PlayerKey::kPause:
        SetPaused(!paused_);
        if (!paused_) viewer_->Repace(Speed());
        Say({paused_ ? PausedLine(HeldFrame()) : "playing  " + Where(at)}, paused_);
        break;
      case PlayerKey::kStep:
        if (paused_) step_ = true;
        SetPaused(true);
        Say({PausedLine(step_ ? at + 1 : HeldFrame())}, true);
        break;
      case PlayerKey::kStepBack: {
        const std::int64_t shown = paused_ ? HeldFrame() : at;
        SetPaused(true);
        Seek(shown - 1, input);
        break;
      }
      case PlayerKey::kForward: Seek(at + FramesIn(kSeekSeconds), input); break;
      case PlayerKey::kBack: Seek(at - FramesIn(kSeekSeconds), input); break;
      case PlayerKey::kForwardSecond: Seek(at + FramesIn(kShortSeekSeconds), input); break;
      case PlayerKey::kBackSecond: Seek(at - FramesIn(kShortSeekSeconds), input); break;
      case PlayerKey::kForwardLong: Seek(at + FramesIn(kLongSeekSeconds), input); break;
      case PlayerKey::kBackLong: Seek(at - FramesIn(kLongSeekSeconds), input); break;
      case PlayerKey::kRestart: Seek(0, input); break;
      case PlayerKey::kEnd: Seek(LastFrame(), input); break;
      case PlayerKey::kNextChapter: {
        const std::int64_t next = NextChapterAfter(at);
        if (next < 0) {
          Say({"no chapter after " + Where(at)}, false);
        } else {
          Seek(next, input);
        }
        break;
      }
      case PlayerKey::kPreviousChapter: Seek(PreviousChapterBefore(at), input); break;
      case PlayerKey::kSlower: ChangeSpeed(-1); break;
      case PlayerKey::kFaster: ChangeSpeed(+1); break;
      case PlayerKey::kNormalSpeed: ChangeSpeed(-speed_exponent_); break;
      case PlayerKey::kReverse:
        if (!options_.no_seeking.empty()) {
          Say({options_.no_seeking}, false);
          break;
        }
        SetReversing(!reversing_);
        break;
      case PlayerKey::kReverseEnd: SetReversing(false); break;
      case PlayerKey::kLoop: SetLoopMark(); break;
      case PlayerKey::kShowPosition: Say({PositionLine(paused_ ? HeldFrame() : at)}, false); break;
      case PlayerKey::kKeepPosition: ToggleKeptPosition(); break;
      case PlayerKey::kQuit: input.RequestEnd(kQuitExitCode); return;
      case PlayerKey::kHelp: ToggleHelp(); break;
      case PlayerKey::kOther: break;
    }
  }
}

std::int64_t Player::NextChapterAfter(std::int64_t frame) const {
  for (const Chapter& chapter : options_.map.chapters) {
    if (chapter.frame > frame) return chapter.frame;
  }
  return -1;
}

std::int64_t Player::PreviousChapterBefore(std::int64_t frame) const {
  const Chapter* current = options_.map.ChapterAt(frame);
  // More than a second into a chapter, its own start comes first, as media
  // players have it.
  if (current != nullptr && frame - current->frame > FramesIn(kChapterStartSeconds)) return current->frame;
  std::int64_t previous = 0;
  for (const Chapter& chapter : options_.map.chapters) {
    if (current != nullptr && chapter.frame < current->frame) previous = chapter.frame;
  }
  return previous;
}

void Player::Seek(std::int64_t frame, FrameInput& input) {
  // A key to the last frame, or past it: the show plays on into the last
  // screen (a chapter that begins with the last screen is reached so).
  if (frame >= LastFrame() && options_.no_seeking.empty()) {
    SetPaused(false);
    SetReversing(false);
  }
  SeekTo(frame, input);
}

void Player::SeekTo(std::int64_t frame, FrameInput& input) {
  if (!options_.no_seeking.empty()) {
    Say({options_.no_seeking}, false);
    return;
  }
  Jump(frame, input);
}

void Player::Jump(std::int64_t frame, FrameInput& input) {
  // The runner goes there once this frame's end is over, from its nearest
  // checkpoint; the next frame to end is then the target.
  const std::int64_t target = std::clamp<std::int64_t>(frame, 0, LastFrame());
  input.RequestSeek(target);
  frame_ = target_ = target;
  arriving_ = true;
  step_ = false;
}

void Player::PlayBackwards(FrameInput& input) {
  // A frame back for each frame's worth of wall time at the speed.
  const auto frame_time = std::chrono::duration_cast<Viewer::WallClock::duration>(
      std::chrono::duration<double>(1 / (vga_timing::kFramesPerSecond * Speed())));
  auto due = reverse_due_.value_or(viewer_->Now());
  while (reversing_ && !input.seek_request() && !input.end_request() && viewer_->Now() < due) {
    viewer_->WaitForInput(input, due);
    if (!input.end_request()) HandleKeys(input);
  }
  if (!reversing_ || input.seek_request() || input.end_request()) return;
  // Every frame whose time has come is passed: a display slower than the
  // show's 70 Hz (each picture waiting for its refresh) shows some of them
  // not at all, as it does playing forward, and the pace stays the show's.
  // Far behind (the machine stalled), it is counted afresh from now.
  const auto now = viewer_->Now();
  std::int64_t back = 1;
  if (now - due > kMostReverseLag) {
    due = now;
  } else if (now > due) {
    back += (now - due) / frame_time;
  }
  reverse_due_ = due + back * frame_time;
  const std::int64_t at = Position();
  if (at <= 0) {
    SetReversing(false);
    Say({paused_ ? PausedLine(0) : Where(0)}, paused_);
    return;
  }
  Jump(std::max<std::int64_t>(0, at - back), input);
}

void Player::SetReversing(bool reversing) {
  if (reversing_ == reversing) return;
  reversing_ = reversing;
  reverse_due_.reset();
  if (viewer_ == nullptr) return;
  viewer_->Repace(Speed());
  if (reversing) {
    Say({"backwards  " + Where(Position())}, true);
  } else {
    Say({paused_ ? PausedLine(Position()) : "playing  " + Where(Position())}, paused_);
  }
}

void Player::SetLoopMark() {
  const std::int64_t at = paused_ ? HeldFrame() : Position();
  if (loop_end_ || (loop_start_ && at == *loop_start_)) {
    loop_start_.reset();
    loop_end_.reset();
    Say({"loop cleared"}, false);
  } else if (!loop_start_) {
    loop_start_ = at;
    Say({"loop from A " + ClockText(FrameTime(at))}, false);
  } else {
    loop_end_ = at;
    if (*loop_end_ < *loop_start_) std::swap(*loop_start_, *loop_end_);
    Say({"loop to B " + ClockText(FrameTime(at)) + ": " + ClockText(FrameTime(*loop_start_)) + "-" +
         ClockText(FrameTime(*loop_end_)) + " again and again"},
        false);
  }
}

// The seek has landed: the wall clock is counted afresh from here.
void Player::Arrive() {
  arriving_ = false;
  if (viewer_ == nullptr) return;
  viewer_->Repace(Speed());
  if (reversing_) {
    Say({"backwards  " + Where(target_)}, true);
  } else {
    Say({paused_ ? PausedLine(target_) : Where(target_)}, paused_);
  }
}

void Player::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  if (viewer_ != nullptr) viewer_->ShowPaused(paused);
}

void Player::ChangeSpeed(int step) {
  speed_exponent_ = std::clamp(speed_exponent_ + step, kSlowestExponent, kFastestExponent);
  viewer_->Repace(Speed());
  Say({SpeedText(speed_exponent_)}, false);
}

void Player::ToggleHelp() {
  if (help_) {
    help_ = false;
    viewer_->ShowOverlay(Status());
    overlay_until_.reset();
    return;
  }
  std::vector<std::string> lines = PlayerKeyHelp(viewer_->Keys());
  lines.push_back("chapters: " + options_.map.Names());
  Say(std::move(lines), true);
  help_ = true;
}

std::vector<std::string> Player::Status() const {
  if (reversing_) return {"backwards  " + Where(Position())};
  if (paused_) return {PausedLine(HeldFrame())};
  return {};
}

void Player::Say(std::vector<std::string> lines, bool sticky) {
  if (viewer_ == nullptr) return;
  help_ = false;
  viewer_->ShowOverlay(lines);
  if (sticky) {
    overlay_until_.reset();
  } else {
    overlay_until_ = viewer_->Now() + kMessageTime;
  }
}

std::string Player::Where(std::int64_t frame) const {
  std::string text = ClockText(FrameTime(frame)) + " / " + ClockText(options_.map.length);
  if (const Chapter* chapter = options_.map.ChapterAt(frame)) text += "  " + chapter->name;
  if (loop_start_) {
    text += "  loop " + ClockText(FrameTime(*loop_start_)) + "-";
    if (loop_end_) text += ClockText(FrameTime(*loop_end_));
  }
  return text;
}

// Paused, the frame held is named too, to find it again (--from takes a
// time; a screenshot's name, a trace and a recording count frames).
std::string Player::PausedLine(std::int64_t frame) const { return "paused  " + PositionLine(frame); }

std::string Player::PositionLine(std::int64_t frame) const {
  return Where(frame) + "  frame " + std::to_string(frame);
}

void Player::ToggleKeptPosition() {
  keep_position_ = !keep_position_;
  Say({keep_position_ ? "position kept on screen (O hides it)" : "position hidden"}, false);
}

void Player::KeepPositionShown() {
  if (!keep_position_ || paused_ || reversing_ || help_ || overlay_until_) {
    position_shown_.clear();
    return;
  }
  std::string line = PositionLine(Position());
  if (line == position_shown_) return;
  position_shown_ = line;
  viewer_->ShowOverlay({std::move(line)});
}

// A message's time is up: what stays (paused, where) comes back.
void Player::HideOverlayWhenDue() {
  if (overlay_until_ && viewer_->Now() >= *overlay_until_) {
    viewer_->ShowOverlay(Status());
    overlay_until_.reset();
  }
}

}  // namespace platform
