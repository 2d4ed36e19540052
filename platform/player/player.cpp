#include "platform/player/player.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/player/play_time.h"

namespace platform {
namespace {

constexpr double kSeekSeconds = 5;
constexpr int kSlowestExponent = -3;  // 1/8
constexpr int kFastestExponent = 3;   // 8x
constexpr auto kMessageTime = std::chrono::seconds(2);
// The program stopped at --to: ended as a closed window ends it.
constexpr int kCutExitCode = 0;

std::string SpeedText(int exponent) {
  if (exponent >= 0) return "speed " + std::to_string(1 << exponent) + "x";
  return "speed 1/" + std::to_string(1 << -exponent) + "x";
}

}  // namespace

Player::Player(Host& shown, Viewer* viewer, PlayerOptions options)
    : shown_(shown), viewer_(viewer), options_(std::move(options)) {
  target_ = options_.from;
  arriving_ = target_ > 0;
}

double Player::Speed() const { return std::ldexp(1.0, speed_exponent_); }

// Paused, the player holds a frame: that one is composed even where the host
// would have let it go unseen.
bool Player::WantsPictures() const { return frame_ >= target_ && (paused_ || shown_.WantsPictures()); }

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
    input.RequestEnd(kCutExitCode);
    return;
  }
  if (viewer_ == nullptr || !viewer_->TakesKeys()) return;
  HandleKeys(input);
  // Paused after a frame shown: virtual time stands still until a key. A
  // pause that came at the end of a frame the host did not take holds the
  // next one, which is composed for it.
  while (paused_ && !step_ && frame_ > target_ && ended_pictured_ && !input.seek_request()) {
    if (input.preview_request()) {
      HoldAgain(input);
      break;
    }
    viewer_->WaitForInput(input, overlay_until_);
    if (input.end_request()) {
      ended_by_request_ = true;
      return;
    }
    HandleKeys(input);
    HideOverlayWhenDue();
  }
  step_ = false;
  HideOverlayWhenDue();
}

// A preview is made by the runner once this frame's end is over, and the
// runner then plays the next frame: paused, it goes back to the frame held
// instead, quietly, and the pause holds it again.
void Player::HoldAgain(FrameInput& input) {
  const std::int64_t held = frame_ - 1;
  input.RequestSeek(held);
  frame_ = target_ = held;
}

std::optional<std::int64_t> Player::PlayAgain(const Screen& last_screen, Nanoseconds at, int exit_code) {
  // The hosts inside learn first that the show has ended (a trace is put in
  // place there); one that goes back into the show goes where it says.
  if (const auto frame = shown_.PlayAgain(last_screen, at, exit_code)) {
    frame_ = target_ = *frame;
    arriving_ = false;
    return frame;
  }
  if (viewer_ == nullptr || !viewer_->TakesKeys() || ended_by_request_) return std::nullopt;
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
        case PlayerKey::kBack:
        case PlayerKey::kRestart:
        case PlayerKey::kPreviousChapter: {
          if (!options_.no_seeking.empty()) {
            Say({options_.no_seeking}, false);
            break;
          }
          const std::int64_t end = frame_;
          std::int64_t target = 0;
          if (key == PlayerKey::kBack) target = std::max<std::int64_t>(0, end - FramesIn(kSeekSeconds));
          if (key == PlayerKey::kPreviousChapter) {
            if (const Chapter* last = options_.map.ChapterAt(end)) target = last->frame;
          }
          return Restart(target);
        }
        case PlayerKey::kHelp: ToggleHelp(); break;
        case PlayerKey::kSlower: ChangeSpeed(-1); break;
        case PlayerKey::kFaster: ChangeSpeed(+1); break;
        case PlayerKey::kForward:
        case PlayerKey::kNextChapter: Say({"the end"}, false); break;
        default: return std::nullopt;
      }
    }
  }
}

int Player::Finish(const Screen& last_screen, Nanoseconds at, int exit_code) {
  return shown_.Finish(last_screen, at, exit_code);
}

// From the last screen: back into the show, shown from `target`.
std::int64_t Player::Restart(std::int64_t target) {
  frame_ = target_ = target;
  arriving_ = true;
  paused_ = false;
  return target;
}

std::int64_t Player::Position() const { return arriving_ ? target_ : std::max<std::int64_t>(0, frame_ - 1); }

std::int64_t Player::HeldFrame() const { return Position() + (arriving_ || ended_pictured_ ? 0 : 1); }

std::int64_t Player::LastFrame() const {
  const std::int64_t end = options_.to ? std::min(*options_.to, options_.map.frames) : options_.map.frames;
  return std::max<std::int64_t>(0, end - 1);
}

void Player::HandleKeys(FrameInput& input) {
  if (const auto frame = viewer_->TakeSeek()) Seek(*frame, input);
  for (const PlayerKey key : viewer_->TakePlayerKeys()) {
    const std::int64_t at = Position();
    switch (key) {
      case PlayerKey::kPause:
        paused_ = !paused_;
        if (!paused_) viewer_->Repace(Speed());
        Say({paused_ ? "paused  " + Where(HeldFrame()) : "playing  " + Where(at)}, paused_);
        break;
      case PlayerKey::kStep:
        if (paused_) step_ = true;
        paused_ = true;
        Say({"paused  " + Where(step_ ? at + 1 : HeldFrame())}, true);
        break;
      case PlayerKey::kForward: Seek(at + FramesIn(kSeekSeconds), input); break;
      case PlayerKey::kBack: Seek(at - FramesIn(kSeekSeconds), input); break;
      case PlayerKey::kRestart: Seek(0, input); break;
      case PlayerKey::kNextChapter: {
        const Chapter* next = nullptr;
        for (const Chapter& chapter : options_.map.chapters) {
          if (chapter.frame > at) {
            next = &chapter;
            break;
          }
        }
        if (next == nullptr) {
          Say({"no chapter after " + Where(at)}, false);
        } else {
          Seek(next->frame, input);
        }
        break;
      }
      case PlayerKey::kPreviousChapter: {
        const Chapter* current = options_.map.ChapterAt(at);
        const Chapter* previous = nullptr;
        for (const Chapter& chapter : options_.map.chapters) {
          if (current != nullptr && chapter.frame < current->frame) previous = &chapter;
        }
        Seek(previous != nullptr ? previous->frame : 0, input);
        break;
      }
      case PlayerKey::kSlower: ChangeSpeed(-1); break;
      case PlayerKey::kFaster: ChangeSpeed(+1); break;
      case PlayerKey::kHelp: ToggleHelp(); break;
      case PlayerKey::kOther: break;
    }
  }
}

void Player::Seek(std::int64_t frame, FrameInput& input) {
  if (!options_.no_seeking.empty()) {
    Say({options_.no_seeking}, false);
    return;
  }
  // The runner goes there once this frame's end is over, from its nearest
  // checkpoint; the next frame to end is then the target.
  const std::int64_t target = std::clamp<std::int64_t>(frame, 0, LastFrame());
  input.RequestSeek(target);
  frame_ = target_ = target;
  arriving_ = true;
  step_ = false;
}

// The seek has landed: the wall clock is counted afresh from here.
void Player::Arrive() {
  arriving_ = false;
  if (viewer_ == nullptr) return;
  viewer_->Repace(Speed());
  Say({(paused_ ? "paused  " : "") + Where(target_)}, paused_);
}

void Player::ChangeSpeed(int step) {
  speed_exponent_ = std::clamp(speed_exponent_ + step, kSlowestExponent, kFastestExponent);
  viewer_->Repace(Speed());
  Say({SpeedText(speed_exponent_)}, false);
}

void Player::ToggleHelp() {
  if (help_) {
    help_ = false;
    viewer_->ShowOverlay({});
    overlay_until_.reset();
    return;
  }
  std::vector<std::string> lines = PlayerKeyHelp();
  lines.push_back("chapters: " + options_.map.Names());
  Say(std::move(lines), true);
  help_ = true;
}

void Player::Say(std::vector<std::string> lines, bool sticky) {
  if (viewer_ == nullptr) return;
  help_ = false;
  viewer_->ShowOverlay(lines);
  if (sticky) {
    overlay_until_.reset();
  } else {
    overlay_until_ = Viewer::WallClock::now() + kMessageTime;
  }
}

std::string Player::Where(std::int64_t frame) const {
  std::string text = ClockText(FrameTime(frame)) + " / " + ClockText(options_.map.length);
  if (const Chapter* chapter = options_.map.ChapterAt(frame)) text += "  " + chapter->name;
  return text;
}

void Player::HideOverlayWhenDue() {
  if (overlay_until_ && Viewer::WallClock::now() >= *overlay_until_) {
    viewer_->ShowOverlay({});
    overlay_until_.reset();
  }
}

}  // namespace platform
