// The window's host: its frames kept in step with the wall clock, the waits
// while paused, and opening the window (SDL's video and its renderer).
#include "platform/window/window_host.h"

#include <SDL.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/host_support/end_signals.h"
#include "platform/host_support/output_file.h"
#include "platform/host_support/picture_fit.h"
#include "platform/host_support/waiting_words.h"
#include "platform/window/desktop_id.h"
#include "platform/window/direct_rendering.h"
#include "platform/window/window_host_class.h"
#include "platform/window/window_manager.h"
#include "platform/window/x_error_filter.h"

namespace platform {
namespace {

using WallClock = std::chrono::steady_clock;

// How often a wait for a key (paused, or at the last screen) looks for a
// signal and at the time.
constexpr int kSignalLookMs = 100;
constexpr int kBaseWidth = 320;
constexpr int kBaseHeight = 240;
// How late after its due time a frame may finish and still be shown as
// foreseen when it began (here nine in ten finished within a quarter of it).
constexpr auto kFinishingLeeway = std::chrono::milliseconds(1);

// Each presentation goes to this file, a line with its wall time in
// microseconds and what it showed (LogPresentation): for measuring how
// evenly frames reach the display, and for tests that wait for a picture.
constexpr const char* kPresentLogVariable = "VGA_PRESENT_LOG";

int SoftwareDriverIndex() {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0) return i;
  }
  return -1;
}

// OpenGL drawn by the processor (a virtual display, a machine without a
// graphics driver) spends far more of it per picture than SDL's own software
// renderer writing straight to the window.
bool DrawnByProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const auto* name = get_string != nullptr ? reinterpret_cast<const char*>(get_string(kGlRenderer)) : nullptr;
  if (name == nullptr) return false;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (std::strstr(name, software) != nullptr) return true;
  }
  return false;
}

std::pair<int, int> FirstWindowSize(const WindowOptions& options) {
  constexpr int kDefaultScale = 3;
  SDL_Rect usable{};
  if (!options.scale && options.scaling == Scaling::kInteger && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    if (const auto whole = WholeDotsWindow(usable.w, usable.h)) return {whole->width, whole->height};
  }
  const int scale = options.scale.value_or(kDefaultScale);
  return {kBaseWidth * scale, kBaseHeight * scale};
}

}  // namespace

WindowHost::WindowHost(SDL_Window* window, SDL_Renderer* renderer, std::string title,
                       const WindowOptions& options)
    : window_(window),
      renderer_(renderer),
      title_(std::move(title)),
      clock_(options.clock),
      scaling_(options.scaling),
      fullscreen_(options.fullscreen),
      windowed_{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 0, 0} {
  std::tie(windowed_.w, windowed_.h) = FirstWindowSize(options);
  SDL_RendererInfo info{};
  // SDL's software renderer says it has vsync but only imitates it.
  const bool got_info = SDL_GetRendererInfo(renderer_, &info) == 0;
  vsync_ =
      got_info && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
  scaled_here_ = got_info && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // Opened in full screen with nobody to fill the screen: filled here.
  if (fullscreen_ && !WindowManagerRuns(window_)) {
    LeaveFullscreen();
    EnterFullscreen();
  }
  ReadRefreshRate();
  if (const char* log = std::getenv(kPresentLogVariable)) present_log_ = std::fopen(log, "w");
}

WindowHost::~WindowHost() {
  if (present_log_ != nullptr) std::fclose(present_log_);
  if (xray_texture_ != nullptr) SDL_DestroyTexture(xray_texture_);
  if (sign_texture_ != nullptr) SDL_DestroyTexture(sign_texture_);
  if (label_texture_ != nullptr) SDL_DestroyTexture(label_texture_);
  if (overlay_texture_ != nullptr) SDL_DestroyTexture(overlay_texture_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

// A picture the display would never show, the next one being ready for the
// same refresh, is not even composed (at 70 Hz on 60 Hz about one in
// seven). Asked as the frame begins: its end is due a frame after the last
// one's. The show's work and composing finish a frame somewhat after it is
// due, so a frame is declined only if it would not be shown finishing a
// little later either: one declined wrongly would be a picture lost.
// A recording takes every frame.
bool WindowHost::WantsPictures() const {
  if (!next_due_ || recording_ != nullptr) return true;
  const auto finished = std::max(WallClock::now(), *next_due_);
  const auto shown = [&](WallClock::time_point at) {
    return refreshes_.RefreshFor(at, pacer_.WallDuration(kVgaFrame), kDrawingTime).has_value();
  };
  return shown(finished) || shown(finished + kFinishingLeeway);
}

// Only a picture that differs from the latest one is kept for showing: a
// still screen costs no drawing.
void WindowHost::OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds at) {
  if (waiting_) {  // played again from the last screen
    waiting_ = false;
    SetTitle();
    hold_.reset();
  }
  if (recording_ != nullptr && !recording_->Add(screen.picture, frame)) StopRecording("cut at a seek");
  // A clip that could not be written is said at once, not at the next Ctrl+R.
  if (recording_ != nullptr && recording_->failed()) StopRecording("");
  const bool notice_on = notice_ && frame >= notice_->first && frame < notice_->end;
  if (notice_on != notice_on_ || (timeline_until_ && frame != shown_frame_)) needs_redraw_ = true;
  notice_on_ = notice_on;
  KeepText(screen);
  shown_frame_ = frame;
  Keep(screen.picture);
  KeepXray(screen, frame, at);
}

void WindowHost::OnFrameEnd(Nanoseconds at, FrameInput& input) {
  const auto due = pacer_.Due(at);
  next_due_ = due + pacer_.WallDuration(kVgaFrame);
  std::this_thread::sleep_until(due);
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event, input);
  if (closed_) return;
  ExpireShownForAWhile(WallClock::now());
  if (needs_redraw_) {
    Present(refreshes_.NextRefresh(WallClock::now() + kDrawingTime));
  } else if (fresh_picture_) {
    const auto finished = std::max(WallClock::now(), due);
    if (const auto refresh = refreshes_.RefreshFor(finished, pacer_.WallDuration(kVgaFrame), kDrawingTime)) {
      Present(*refresh);
    }
  }
}

// The player has held the last screen, as the PC's stayed above the
// prompt, until a key was pressed.
int WindowHost::Finish(const Screen& last_screen, Nanoseconds, int exit_code) {
  if (recording_ != nullptr) StopRecording("cut at the show's end");
  // A window closed during the show has no last screen to keep.
  if (!closed_) ShowPicture(last_screen.picture);
  // A recording that failed is never reported as a success.
  return output_failed_ ? kOutputFailedExitCode : exit_code;
}

void WindowHost::WaitForInput(FrameInput& input, std::optional<WallClock::time_point> until) {
  // The picture the player stopped at may not have been shown yet.
  if (fresh_picture_ || needs_redraw_) Present(WallClock::now());
  const std::size_t keys_before = player_keys_.size();
  while (!closed_ && player_keys_.size() == keys_before && !seek_) {
    BlinkHeldCursor();
    const auto now = WallClock::now();
    ExpireShownForAWhile(now);
    if (needs_redraw_) Present(now);
    // A signal ends the wait as closing the window does.
    if (const int signal = EndSignals::Caught()) {
      input.RequestEnd(EndSignals::ExitCode(signal));
      return;
    }
    int timeout_ms = kSignalLookMs;
    if (until) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*until - WallClock::now());
      if (left.count() <= 0) return;
      timeout_ms = static_cast<int>(std::min<std::int64_t>(left.count() + 1, kSignalLookMs));
    }
    if (const auto expiry = NextExpiry()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*expiry - WallClock::now());
      timeout_ms = std::clamp(static_cast<int>(left.count()) + 1, 1, timeout_ms);
    }
    if (hold_) {
      const auto blink =
          std::chrono::duration_cast<std::chrono::milliseconds>(NextBlink() - WallClock::now());
      timeout_ms = std::clamp(static_cast<int>(blink.count()) + 1, 1, timeout_ms);
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout_ms) == 0) continue;
    // A key for the PC ends the wait before its release is taken: the
    // PC sees it down for a frame at least.
    const std::size_t pc_keys_before = input.keys().size();
    HandleEvent(event, input);
    while (input.keys().size() == pc_keys_before && SDL_PollEvent(&event)) HandleEvent(event, input);
    if (needs_redraw_) Present(WallClock::now());
  }
}

void WindowHost::Repace(double speed) {
  pacer_.Restart(speed);
  next_due_.reset();  // counted afresh from the next frame's end
}

void WindowHost::ShowOverlay(const std::vector<std::string>& lines) {
  player_lines_ = lines;
  needs_redraw_ = true;
}

void WindowHost::ShowPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  SetTitle();
}

// The title says when the show has ended or stands paused.
void WindowHost::SetTitle() {
  const std::string title = waiting_ ? WaitingForKeyTitle(title_) : paused_ ? PausedTitle(title_) : title_;
  SDL_SetWindowTitle(window_, title.c_str());
}

namespace {

// SDL probes its video drivers through libraries that write to stderr on
// their own (Wayland's client library: "XDG_RUNTIME_DIR is invalid or not
// set"); what matters comes back through SDL_GetError, and the one line that
// reports it is ours.
template <typename Init>
int QuietlyInit(Init init) {
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
  if (nowhere >= 0) ::close(nowhere);
  const int result = init();
  if (saved >= 0) {
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
  }
  return result;
}

bool DrawsNowhere() {
  const char* driver_name = SDL_GetCurrentVideoDriver();
  const std::string_view driver = driver_name != nullptr ? driver_name : "";
  return driver == "offscreen" || driver == "dummy";
}

// Opens SDL's video on a display someone can see. Without one SDL falls
// back on drivers that draw nowhere, and the reason the real one failed is
// lost; when DISPLAY names an X display, X is asked for by name once more,
// which either opens it or says why it cannot.
bool InitVisibleVideo(std::string* error) {
  if (QuietlyInit([] { return SDL_Init(SDL_INIT_VIDEO); }) != 0) {
    *error = SDL_GetError();
    return false;
  }
  if (!DrawsNowhere() || std::getenv("SDL_VIDEODRIVER") != nullptr) return true;
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') {
    SDL_VideoQuit();
    if (QuietlyInit([] { return SDL_VideoInit("x11"); }) == 0) return true;
    *error = std::string("SDL could not open X display ") + display + ": " + SDL_GetError();
  } else {
    *error = "SDL found no video device";
  }
  SDL_Quit();
  return false;
}

// The window, and a renderer with vsync (each presentation waiting for the
// display's refresh: no tearing), or SDL's software renderer where OpenGL
// would be drawn by the processor (or `software`); null and why.
std::pair<SDL_Window*, SDL_Renderer*> OpenWindow(const char* title, const WindowOptions& options,
                                                 bool software, std::string* error) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const auto [width, height] = FirstWindowSize(options);
  SDL_Window* window =
      SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window == nullptr) {
    *error = SDL_GetError();
    return {nullptr, nullptr};
  }
  SDL_SetWindowMinimumSize(window, kBaseWidth, kBaseHeight);
  if (std::getenv("SDL_RENDER_DRIVER") == nullptr && !DirectRenderingOffered(window)) software = true;
  SDL_Renderer* renderer = nullptr;
  if (software) {
    // Nor is OpenGL to present the software renderer's pictures. Its vsync
    // would only be imitated, in whole milliseconds; the host times its
    // presentations to the refresh itself.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, SoftwareDriverIndex(), 0);
  } else {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  }
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) {
    *error = SDL_GetError();
    SDL_DestroyWindow(window);
    return {nullptr, nullptr};
  }
  return {window, renderer};
}

}  // namespace

std::unique_ptr<ViewerHost> OpenWindowHost(const char* title, const WindowOptions& options,
                                           std::string* error) {
  NameWindowsForDesktop(title);
  LetGoOfWakeupsToGoneWindows();
  if (!InitVisibleVideo(error)) return nullptr;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  auto [window, renderer] = OpenWindow(title, options, false, error);
  if (renderer != nullptr && std::getenv("SDL_RENDER_DRIVER") == nullptr && DrawnByProcessor(renderer)) {
    // Direct rendering, and yet OpenGL drawn by the processor: the window is
    // opened again with SDL's software renderer, on a connection to the
    // display of its own, which lets OpenGL's threads (one a core) go.
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    malloc_trim(0);
    if (!InitVisibleVideo(error)) return nullptr;
    std::tie(window, renderer) = OpenWindow(title, options, true, error);
  }
  if (renderer == nullptr) {
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<WindowHost>(window, renderer, title, options);
}

}  // namespace platform
