// The window's events: keys for the window, the player and the PC; the
// mouse on the timeline; the window itself changed or closed.
#include <algorithm>

#include "platform/player/play_time.h"
#include "platform/window/sdl_player_keys.h"
#include "platform/window/sdl_scancodes.h"
#include "platform/window/timeline.h"
#include "platform/window/window_host_class.h"

namespace platform {
namespace {

// The exit code when the person closes the window.
constexpr int kClosedWindowExitCode = 0;
// A notch of the mouse wheel seeks this far.
constexpr double kWheelSeconds = 5;

}  // namespace

// Hands key events to the player or to the PC's keyboard; closing the
// window asks the PC to end.
void WindowHost::HandleEvent(const SDL_Event& event, FrameInput& input) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      input.RequestEnd(kClosedWindowExitCode);
      break;
    case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
    case SDL_KEYDOWN:
      if (HandleHostKey(event.key)) break;
      if (const auto player_key = PlayerKeyOf(event.key.keysym)) {
        if (!event.key.repeat || RepeatsWhenHeld(*player_key)) player_keys_.push_back(*player_key);
        host_keys_down_.insert(event.key.keysym.scancode);
        break;
      }
      if (IsModifierKey(event.key.keysym.scancode)) {
        host_keys_down_.insert(event.key.keysym.scancode);
        break;
      }
      if (!event.key.repeat) player_keys_.push_back(PlayerKey::kOther);
      if (const std::uint8_t code = PcScanCode(event.key.keysym.scancode)) input.Press(code);
      break;
    case SDL_KEYUP:
      if (host_keys_down_.erase(event.key.keysym.scancode) == 1) {
        // Backwards play lasts while its key is held.
        if (PlayerKeyOf(event.key.keysym) == PlayerKey::kReverse)
          player_keys_.push_back(PlayerKey::kReverseEnd);
        break;
      }
      if (const std::uint8_t code = PcScanCode(event.key.keysym.scancode)) input.Release(code);
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: HandleMouse(event); break;
    default: break;
  }
}

// F11, Alt+Enter, F12, s, Ctrl+R, i and I belong to the window, not to the
// PC.
// True when the key was one of them.
bool WindowHost::HandleHostKey(const SDL_KeyboardEvent& key) {
  const SDL_Scancode code = key.keysym.scancode;
  const bool alt_enter =
      (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && (key.keysym.mod & KMOD_ALT);
  const bool plain = (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
  if (code == SDL_SCANCODE_F11 || alt_enter || (key.keysym.sym == SDLK_f && plain)) {
    if (!key.repeat) ToggleFullscreen();
  } else if (code == SDL_SCANCODE_F12 || (key.keysym.sym == SDLK_s && plain)) {
    if (!key.repeat) SaveScreenshot();
  } else if (key.keysym.sym == SDLK_r && (key.keysym.mod & KMOD_CTRL)) {
    if (!key.repeat) ToggleRecording();
  } else if (key.keysym.sym == SDLK_i && (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0) {
    if (!key.repeat) ShowXray((key.keysym.mod & KMOD_SHIFT) != 0);
  } else {
    return false;
  }
  host_keys_down_.insert(code);
  return true;
}

void WindowHost::HandleWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: ReadRefreshRate(); [[fallthrough]];
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: needs_redraw_ = true; break;
    default: break;
  }
}

// The mouse moving shows the timeline; a click on it or a drag along it
// goes there, the wheel seeks; a double click elsewhere toggles full
// screen.
void WindowHost::HandleMouse(const SDL_Event& event) {
  const auto now = WallClock::now();
  switch (event.type) {
    case SDL_MOUSEMOTION:
      pointer_ = OutputPoint(event.motion.x, event.motion.y);
      ShowTimeline(now);
      if (scrubbing_) SeekToPointer();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      pointer_ = OutputPoint(event.button.x, event.button.y);
      ShowTimeline(now);
      if (map_.frames > 0 && Within(TimelineReach(CurrentFit()), pointer_->first, pointer_->second)) {
        scrubbing_ = true;
        SeekToPointer();
      } else if (event.button.clicks == 2) {
        ToggleFullscreen();
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) scrubbing_ = false;
      break;
    case SDL_MOUSEWHEEL: {
      const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      if (notches == 0) break;
      ShowTimeline(now);
      seek_ = std::max<std::int64_t>(0, seek_.value_or(shown_frame_) + notches * FramesIn(kWheelSeconds));
      break;
    }
    default: break;
  }
}

// Where the pointer at window coordinates (x, y) is in the output's pixels
// (more of them on a high-DPI screen).
std::pair<int, int> WindowHost::OutputPoint(int x, int y) const {
  int window_width = 0, window_height = 0, width = 0, height = 0;
  SDL_GetWindowSize(window_, &window_width, &window_height);
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  if (window_width <= 0 || window_height <= 0) return {x, y};
  return {x * width / window_width, y * height / window_height};
}

}  // namespace platform
