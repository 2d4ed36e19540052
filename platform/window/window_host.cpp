#include "platform/window/window_host.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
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
#include "platform/host_support/wall_pacer.h"
#include "platform/pc/text_render.h"
#include "platform/pc/vga_timing.h"
#include "platform/player/overlay_picture.h"
#include "platform/player/play_time.h"
#include "platform/window/overlay_layout.h"
#include "platform/window/refresh_schedule.h"
#include "platform/window/screenshot.h"
#include "platform/window/sdl_player_keys.h"
#include "platform/window/sdl_scancodes.h"
#include "platform/window/timeline.h"
#include "platform/window/window_manager.h"
#include "platform/window/window_recording.h"

namespace platform {
namespace {

using WallClock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

// The exit code when the person closes the window.
constexpr int kClosedWindowExitCode = 0;
// How often a wait for a key (paused, or at the last screen) looks for a
// signal and at the time.
constexpr int kSignalLookMs = 100;
// When the display does not say its refresh rate.
constexpr int kAssumedRefreshHz = 60;
constexpr int kBaseWidth = 320;
constexpr int kBaseHeight = 240;
const auto kVgaFrame = nanoseconds(vga_timing::FrameStart(1));
// The overlay's glyphs grow by one dot for each this many lines of picture,
// and it keeps this many dots from the picture's edges.
constexpr int kOverlayHeightPerScale = 600;
constexpr int kOverlayInset = 8;
// The timeline stays this long after the mouse last moved; the window's own
// messages (screenshots, recordings) this long.
constexpr auto kTimelineTime = std::chrono::seconds(2);
constexpr auto kMessageTime = std::chrono::seconds(2);
// A notch of the mouse wheel seeks this far.
constexpr double kWheelSeconds = 5;
// The held last screen's cursor changes every this many frames, as the PC's.
constexpr int kCursorBlinkHalfPeriod = 8;
// Drawing a picture takes less than this; it starts this long before the
// refresh that shows it.
constexpr auto kDrawingTime = std::chrono::milliseconds(3);
// How late after its due time a frame may finish and still be shown as
// foreseen when it began (here nine in ten finished within a quarter of it).
constexpr auto kFinishingLeeway = std::chrono::milliseconds(1);

// Each presentation's wall time goes to this file, one line in microseconds,
// for measuring how evenly frames reach the display.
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

SDL_Renderer* CreateRenderer(SDL_Window* window) {
  // With vsync each presentation waits for the display's refresh: no tearing.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer != nullptr && std::getenv("SDL_RENDER_DRIVER") == nullptr && DrawnByProcessor(renderer)) {
    SDL_DestroyRenderer(renderer);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Its vsync would only be imitated, in whole milliseconds; the host times
    // its presentations to the refresh itself.
    renderer = SDL_CreateRenderer(window, SoftwareDriverIndex(), 0);
  }
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  return renderer;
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

class WindowHost : public ViewerHost {
 public:
  WindowHost(SDL_Window* window, SDL_Renderer* renderer, std::string title, const WindowOptions& options)
      : window_(window),
        renderer_(renderer),
        title_(std::move(title)),
        scaling_(options.scaling),
        fullscreen_(options.fullscreen),
        windowed_{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 0, 0} {
    std::tie(windowed_.w, windowed_.h) = FirstWindowSize(options);
    SDL_RendererInfo info{};
    // SDL's software renderer says it has vsync but only imitates it.
    const bool got_info = SDL_GetRendererInfo(renderer_, &info) == 0;
    vsync_ = got_info && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
             (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    scaled_here_ = got_info && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Opened in full screen with nobody to fill the screen: filled here.
    if (fullscreen_ && !WindowManagerRuns(window_)) {
      LeaveFullscreen();
      EnterFullscreen();
    }
    ReadRefreshRate();
    if (const char* log = std::getenv(kPresentLogVariable)) present_log_ = std::fopen(log, "w");
  }

  ~WindowHost() override {
    if (present_log_ != nullptr) std::fclose(present_log_);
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
  bool WantsPictures() const override {
    if (!next_due_ || recording_ != nullptr) return true;
    const auto finished = std::max(WallClock::now(), *next_due_);
    const auto shown = [&](WallClock::time_point at) {
      return refreshes_.RefreshFor(at, pacer_.WallDuration(kVgaFrame), kDrawingTime).has_value();
    };
    return shown(finished) || shown(finished + kFinishingLeeway);
  }

  // Only a picture that differs from the latest one is kept for showing: a
  // still screen costs no drawing.
  void OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds) override {
    if (waiting_) {  // played again from the last screen
      waiting_ = false;
      SetTitle();
      hold_.reset();
    }
    if (recording_ != nullptr && !recording_->Add(screen.picture, frame)) StopRecording("cut at a seek");
    const bool notice_on = notice_ && frame >= notice_->first && frame < notice_->end;
    if (notice_on != notice_on_ || (timeline_until_ && frame != shown_frame_)) needs_redraw_ = true;
    notice_on_ = notice_on;
    KeepText(screen);
    shown_frame_ = frame;
    Keep(screen.picture);
  }

  void OnFrameEnd(Nanoseconds at, FrameInput& input) override {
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
      if (const auto refresh =
              refreshes_.RefreshFor(finished, pacer_.WallDuration(kVgaFrame), kDrawingTime)) {
        Present(*refresh);
      }
    }
  }

  // The player has held the last screen, as the PC's stayed above the
  // prompt, until a key was pressed.
  int Finish(const Screen& last_screen, Nanoseconds, int exit_code) override {
    if (recording_ != nullptr) StopRecording("cut at the show's end");
    // A window closed during the show has no last screen to keep.
    if (!closed_) ShowPicture(last_screen.picture);
    // A recording that failed is never reported as a success.
    return output_failed_ ? kOutputFailedExitCode : exit_code;
  }

  bool TakesKeys() const override { return true; }

  std::vector<PlayerKey> TakePlayerKeys() override { return std::exchange(player_keys_, {}); }

  std::optional<std::int64_t> TakeSeek() override { return std::exchange(seek_, std::nullopt); }

  void KnowShow(const ShowMap& map) override { map_ = map; }

  void ShowNoticeAhead(TimedNotice notice) override { notice_ = std::move(notice); }

  void WaitForInput(FrameInput& input, std::optional<WallClock::time_point> until) override {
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

  void Repace(double speed) override {
    pacer_.Restart(speed);
    next_due_.reset();  // counted afresh from the next frame's end
  }

  void ShowOverlay(const std::vector<std::string>& lines) override {
    player_lines_ = lines;
    needs_redraw_ = true;
  }

  void ShowPaused(bool paused) override {
    if (paused == paused_) return;
    paused_ = paused;
    SetTitle();
  }

  void ShowNow(const Screen& screen) override {
    // The held last screen is no frame of the show.
    if (recording_ != nullptr) StopRecording("cut at the show's end");
    KeepText(screen);
    // The screen keeps its last picture, as the PC's did above the prompt,
    // until a key is pressed or the window is closed; the title says so,
    // and in full screen, where no title shows, the overlay.
    if (!waiting_) {
      waiting_ = true;
      SetTitle();
      needs_redraw_ = true;
    }
    // Its cursor goes on blinking, counted on from the frame it shows.
    hold_.reset();
    if (screen.text != nullptr) hold_ = Hold{WallClock::now(), shown_frame_ + 1, screen.picture};
    ShowPicture(screen.picture);
  }

 private:
  // The last screen held in text mode: when it began, the PC's frame it
  // showed then, and its picture.
  struct Hold {
    WallClock::time_point start;
    std::int64_t frame;
    Picture picture;
  };

  // The title says when the show has ended or stands paused.
  void SetTitle() {
    const std::string title = waiting_ ? WaitingForKeyTitle(title_) : paused_ ? PausedTitle(title_) : title_;
    SDL_SetWindowTitle(window_, title.c_str());
  }

  void KeepText(const Screen& screen) {
    if (screen.text == nullptr) {
      text_.reset();
      return;
    }
    text_ = *screen.text;
    text_colours_ = screen.text_colours;
  }

  // The PC's frame the held screen would show now.
  std::int64_t HeldFrame(WallClock::time_point now) const {
    return hold_->frame + (now - hold_->start) / kVgaFrame;
  }

  WallClock::time_point NextBlink() const {
    const std::int64_t frame = HeldFrame(WallClock::now());
    const std::int64_t next = (frame / kCursorBlinkHalfPeriod + 1) * kCursorBlinkHalfPeriod;
    return hold_->start + (next - hold_->frame) * kVgaFrame;
  }

  // The cursor of the held text screen as the PC's would be now.
  void BlinkHeldCursor() {
    if (!hold_ || !text_) return;
    const TextScreen& text = *text_;
    if (text.cursor_row < 0 || text.cursor_row >= TextScreen::kRows || text.cursor_column < 0 ||
        text.cursor_column >= TextScreen::kColumns || hold_->picture.width != kTextWidth)
      return;
    RenderTextCell(hold_->picture, text, text_colours_, text.cursor_row, text.cursor_column,
                   CursorVisibleInFrame(HeldFrame(WallClock::now())));
    Keep(hold_->picture);
    if (fresh_picture_) Present(WallClock::now());
  }

  // `*texture` made anew from `picture` (none for an empty one), drawn
  // blended over the picture: the overlay's and the timeline's labels.
  void ReplaceBlendedTexture(SDL_Texture** texture, const Picture& picture) {
    if (*texture != nullptr) SDL_DestroyTexture(*texture);
    *texture = nullptr;
    if (picture.width == 0) return;
    *texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture.width,
                                 picture.height);
    if (*texture == nullptr) return;
    SDL_SetTextureBlendMode(*texture, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(*texture, nullptr, picture.pixels.data(), picture.width * 4);
  }

  // The overlay as it is to be shown now: the player's lines, and in full
  // screen at the last screen that the show has ended, fitted to the output
  // and placed where it hides least. Returns where it goes; marks the whole
  // output for drawing when that or the overlay changed.
  SDL_Rect LayOutOverlay(int width, int height, Rect fit) {
    std::vector<std::string> lines;
    if (notice_on_) lines.push_back(notice_->line);
    lines.insert(lines.end(), host_lines_.begin(), host_lines_.end());
    lines.insert(lines.end(), player_lines_.begin(), player_lines_.end());
    if (waiting_ && fullscreen_) lines.push_back(WaitingForKeyTitle(title_));
    const int scale = OverlayScale(fit);
    const int columns = OverlayColumnsWithin((width - 2 * kOverlayInset * scale) / scale);
    if (lines != overlay_lines_ || columns != overlay_columns_) {
      overlay_lines_ = lines;
      overlay_columns_ = columns;
      overlay_ = OverlayPicture(WrapLines(lines, columns));
      ReplaceBlendedTexture(&overlay_texture_, overlay_);
      needs_redraw_ = true;
    }
    const int over_width = overlay_.width * scale, over_height = overlay_.height * scale;
    // Placed afresh when anything it depends on changed: not each frame.
    const bool text = text_.has_value();
    if (needs_redraw_ || fit != placed_fit_ || text != placed_on_text_) {
      overlay_spot_ = PlaceOverlay(width, height, fit, over_width, over_height, text ? &*text_ : nullptr,
                                   kOverlayInset * scale);
      placed_fit_ = fit;
      placed_on_text_ = text;
      needs_redraw_ = true;
    }
    return {overlay_spot_.x, overlay_spot_.y, over_width, over_height};
  }

  // The picture fills the largest 4:3 rectangle the output holds, or the
  // largest whole multiple of its dots.
  Rect FitOf(int width, int height) const {
    return scaling_ == Scaling::kInteger && latest_.width > 0
               ? FitWholeDots(width, height, latest_.width, latest_.height)
               : FitFourByThree(width, height);
  }

  Rect CurrentFit() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return FitOf(width, height);
  }

  // The overlay's glyphs are this many pixels a dot.
  static int OverlayScale(Rect fit) { return std::max(1, fit.height / kOverlayHeightPerScale); }

  // Where the pointer at window coordinates (x, y) is in the output's pixels
  // (more of them on a high-DPI screen).
  std::pair<int, int> OutputPoint(int x, int y) const {
    int window_width = 0, window_height = 0, width = 0, height = 0;
    SDL_GetWindowSize(window_, &window_width, &window_height);
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (window_width <= 0 || window_height <= 0) return {x, y};
    return {x * width / window_width, y * height / window_height};
  }

  // The timeline as it is to be shown now, with the time and chapter under
  // the pointer when it is over the bar; returns the band of output rows it
  // covers, none when it is hidden.
  std::optional<SDL_Rect> LayOutTimeline(int width, Rect fit) {
    if (!timeline_until_ || map_.frames <= 0) return std::nullopt;
    const Rect reach = TimelineReach(fit);
    std::string label;
    if (pointer_ && (scrubbing_ || Within(reach, pointer_->first, pointer_->second))) {
      label = TimelineLabel(map_, TimelineFrameAt(fit, pointer_->first, map_.frames));
    }
    if (label != label_text_) {
      label_text_ = label;
      const Picture picture = label.empty() ? Picture{} : OverlayPicture({label});
      label_width_ = picture.width;
      label_height_ = picture.height;
      ReplaceBlendedTexture(&label_texture_, picture);
    }
    int top = reach.y;
    if (label_texture_ != nullptr) {
      const int scale = OverlayScale(fit);
      const int label_width = label_width_ * scale, label_height = label_height_ * scale;
      const int x = std::clamp(pointer_->first - label_width / 2, fit.x,
                               std::max(fit.x, fit.x + fit.width - label_width));
      top = std::max(0, reach.y - label_height);
      label_spot_ = {x, top, label_width, label_height};
    }
    return SDL_Rect{0, top, width, fit.y + fit.height - top};
  }

  // The bar over the picture's bottom: the part played light, the chapters'
  // beginnings marked, the position a knob, the pointer's place a line.
  void DrawTimeline(Rect fit) {
    const Rect bar = TimelineBar(fit);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const auto fill = [&](Rect area, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) {
      SDL_SetRenderDrawColor(renderer_, red, green, blue, alpha);
      const SDL_Rect rect{area.x, area.y, area.width, area.height};
      SDL_RenderFillRect(renderer_, &rect);
    };
    fill(bar, 0, 0, 0, 170);
    const int position = TimelineColumnOf(fit, shown_frame_, map_.frames);
    fill({bar.x, bar.y, position - bar.x, bar.height}, 200, 200, 200, 220);
    const int mark = std::max(2, bar.height / 3);
    for (const Chapter& chapter : map_.chapters) {
      if (chapter.frame <= 0) continue;
      fill({TimelineColumnOf(fit, chapter.frame, map_.frames) - mark / 2, bar.y, mark, bar.height}, 255, 190,
           0, 255);
    }
    fill({position - mark, bar.y - mark, 2 * mark, bar.height + 2 * mark}, 255, 255, 255, 255);
    if (label_texture_ != nullptr) {
      fill({pointer_->first, bar.y, 1, bar.height}, 255, 255, 255, 255);
      SDL_RenderCopy(renderer_, label_texture_, nullptr, &label_spot_);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  }

  void ShowTimeline(WallClock::time_point now) {
    if (map_.frames <= 0) return;
    timeline_until_ = now + kTimelineTime;
    needs_redraw_ = true;
  }

  void SeekToPointer() { seek_ = TimelineFrameAt(CurrentFit(), pointer_->first, map_.frames); }

  // The timeline after the mouse has been still for a while (not while a
  // drag holds it), and the window's messages, go when due.
  void ExpireShownForAWhile(WallClock::time_point now) {
    if (timeline_until_ && !scrubbing_ && now >= *timeline_until_) {
      timeline_until_.reset();
      needs_redraw_ = true;
    }
    if (host_lines_until_ && now >= *host_lines_until_) {
      host_lines_until_.reset();
      host_lines_.clear();
      needs_redraw_ = true;
    }
  }

  std::optional<WallClock::time_point> NextExpiry() const {
    std::optional<WallClock::time_point> next = host_lines_until_;
    if (timeline_until_ && !scrubbing_ && (!next || *timeline_until_ < *next)) next = timeline_until_;
    return next;
  }

  // A message of the window's own: on standard output (or, for a failure,
  // standard error) and for a while in the overlay.
  void Tell(const std::string& line, std::FILE* stream) {
    std::fprintf(stream, "%s: %s\n", title_.c_str(), line.c_str());
    std::fflush(stream);
    host_lines_ = {line};
    host_lines_until_ = WallClock::now() + kMessageTime;
    needs_redraw_ = true;
  }

  void ToggleRecording() {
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

  // Completes the recording, which holds the frames from the first one shown
  // after Ctrl+R to the last before what `why` names ("": Ctrl+R again).
  void StopRecording(const std::string& why) {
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
             std::to_string(end - 1) + " (" + ClockText(FrameTime(first)) + " to " +
             ClockText(FrameTime(end)) + ")" + (why.empty() ? "" : ", " + why),
         stdout);
  }

  // Takes the band of rows in which `picture` differs from the latest one,
  // and adds it to the rows not yet drawn.
  void Keep(const Picture& picture) {
    if (picture.width != latest_.width || picture.height != latest_.height) {
      latest_ = picture;
      undrawn_ = {0, latest_.height};
      fresh_picture_ = true;
      return;
    }
    const std::size_t row_size = static_cast<std::size_t>(latest_.width) * sizeof(std::uint32_t);
    const auto row_differs = [&](int y) {
      const std::size_t at = static_cast<std::size_t>(y) * latest_.width;
      return std::memcmp(&picture.pixels[at], &latest_.pixels[at], row_size) != 0;
    };
    int first = 0, end = latest_.height;
    while (first < end && !row_differs(first)) ++first;
    while (end > first && !row_differs(end - 1)) --end;
    if (first == end) return;
    const std::size_t at = static_cast<std::size_t>(first) * latest_.width;
    std::memcpy(&latest_.pixels[at], &picture.pixels[at], (end - first) * row_size);
    undrawn_ = undrawn_.first < undrawn_.second
                   ? std::pair{std::min(undrawn_.first, first), std::max(undrawn_.second, end)}
                   : std::pair{first, end};
    fresh_picture_ = true;
  }

  void ShowPicture(const Picture& picture) {
    Keep(picture);
    Present(WallClock::now());
  }

  void ReadRefreshRate() {
    SDL_DisplayMode mode{};
    const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                          : kAssumedRefreshHz;
    refreshes_.SetPeriod(nanoseconds(1'000'000'000 / hz));
  }

  // A texture of width x height; false when there is none.
  bool TextureOfSize(int width, int height) {
    if (texture_ == nullptr || width != texture_width_ || height != texture_height_) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
      texture_width_ = width;
      texture_height_ = height;
    }
    return texture_ != nullptr;
  }

  // The picture for the renderer to scale to `fit`: as it is, each pixel the
  // dot it falls on; sharp, first scaled here by whole dots (as many as fit),
  // then smoothly by the renderer.
  void Upload(const Picture& picture, Rect fit) {
    const Picture* upload = &picture;
    if (scaling_ == Scaling::kSharp && picture.width > 0 && picture.height > 0) {
      const int across = std::max(1, fit.width / picture.width),
                down = std::max(1, fit.height / picture.height);
      whole_dots_.Resize(picture.width * across, picture.height * down);
      DrawNearest(picture, {0, 0, whole_dots_.width, whole_dots_.height}, whole_dots_);
      upload = &whole_dots_;
    }
    if (!TextureOfSize(upload->width, upload->height)) return;
    SDL_SetTextureScaleMode(texture_,
                            scaling_ == Scaling::kSharp ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_UpdateTexture(texture_, nullptr, upload->pixels.data(), upload->width * 4);
    uploaded_fit_ = fit;
  }

  // The texture is the whole output, `fit` showing the picture and black
  // around it: SDL's software renderer would otherwise clear the output and
  // scale the picture dot by dot at every presentation. Here only the rows of
  // dots that changed since the texture was last drawn are drawn again, a
  // dot's repeated rows by copying. Returns the output rows drawn, [first, end).
  std::pair<int, int> DrawScaled(Rect fit, int width, int height) {
    int first = 0, end = height;
    // A picture of another shape may fit another rectangle (whole dots):
    // then every row is drawn, the black around it too.
    const bool same_shape =
        width == texture_width_ && height == texture_height_ && texture_ != nullptr && fit == drawn_fit_;
    if (same_shape && latest_.height > 0 && fit.height > 0) {
      // Dot row r begins at the least output row y with y * dot rows / fit.height >= r.
      const auto output_row = [&](int r) {
        return fit.y + static_cast<int>((std::int64_t{r} * fit.height + latest_.height - 1) / latest_.height);
      };
      first = output_row(undrawn_.first);
      end = output_row(undrawn_.second);
      if (scaling_ == Scaling::kSharp) {
        first = std::max(fit.y, first - kSharpBlendRows);
        end = std::min(fit.y + fit.height, end + kSharpBlendRows);
      }
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (!TextureOfSize(width, height) || SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0)
      return {0, 0};
    const auto draw = scaling_ == Scaling::kSharp ? DrawSharpRows : DrawNearestRows;
    draw(latest_, fit, static_cast<std::uint32_t*>(pixels), width, pitch / 4, first, end);
    SDL_UnlockTexture(texture_);
    undrawn_ = {0, 0};
    drawn_fit_ = fit;
    return {first, end};
  }

  // The picture fills the largest 4:3 rectangle the window holds (in pixels
  // of the display, so high-DPI screens stay sharp), or the largest whole
  // multiple of its dots.
  // Without vsync the presentation itself is timed to the refresh; with it,
  // presenting returns as the refresh begins, which keeps the count of
  // refreshes locked to the display.
  void Present(WallClock::time_point refresh) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const Rect fit = FitOf(width, height);
    // Larger in a larger window, where it hides least.
    const SDL_Rect over = LayOutOverlay(width, height, fit);
    const std::optional<SDL_Rect> timeline = LayOutTimeline(width, fit);
    // Output rows to copy from the texture when it is the whole output.
    std::pair<int, int> rows{0, 0};
    if (scaled_here_) {
      if (fresh_picture_ || width != texture_width_ || height != texture_height_)
        rows = DrawScaled(fit, width, height);
      // The software renderer's output keeps what was presented before: what
      // did not change stays. The overlay is blended onto the picture afresh.
      if (needs_redraw_) rows = {0, height};
      const auto add_rows = [&](const SDL_Rect& band) {
        rows = rows.first < rows.second
                   ? std::pair{std::min(rows.first, band.y), std::max(rows.second, band.y + band.h)}
                   : std::pair{band.y, band.y + band.h};
      };
      if (overlay_texture_ != nullptr) add_rows(over);
      if (timeline) add_rows(*timeline);
    } else if (fresh_picture_ || (scaling_ == Scaling::kSharp && fit != uploaded_fit_)) {
      Upload(latest_, fit);
    }
    std::this_thread::sleep_until(refresh - kDrawingTime);
    if (scaled_here_) {
      const SDL_Rect band{0, rows.first, width, rows.second - rows.first};
      if (texture_ != nullptr && band.h > 0) SDL_RenderCopy(renderer_, texture_, &band, &band);
    } else {
      const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
      if (texture_ != nullptr) SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    }
    if (timeline) DrawTimeline(fit);
    if (overlay_texture_ != nullptr) SDL_RenderCopy(renderer_, overlay_texture_, nullptr, &over);
    SDL_RenderPresent(renderer_);
    const auto presented = WallClock::now();
    refreshes_.Presented(presented, vsync_);
    fresh_picture_ = false;
    needs_redraw_ = false;
    if (present_log_ != nullptr) {
      const auto us = std::chrono::duration_cast<std::chrono::microseconds>(presented.time_since_epoch());
      std::fprintf(present_log_, "%lld\n", static_cast<long long>(us.count()));
    }
  }

  // Without a window manager to fill the screen with the window, the window
  // is moved and sized to cover it; SDL would take the screen's size for the
  // window's and draw a part of the picture, enlarged, even after going back.
  void ToggleFullscreen() {
    if (fullscreen_) {
      LeaveFullscreen();
    } else {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      EnterFullscreen();
    }
    needs_redraw_ = true;
  }

  void EnterFullscreen() {
    if (WindowManagerRuns(window_)) {
      fullscreen_ = SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
      return;
    }
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) return;
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    fullscreen_ = true;
  }

  void LeaveFullscreen() {
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      SDL_SetWindowFullscreen(window_, 0);
    if (!WindowManagerRuns(window_)) {
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    fullscreen_ = false;
  }

  void SaveScreenshot() {
    std::string error;
    const auto names = SaveScreenshots(latest_, title_, &error);
    if (names.empty()) {
      Tell("screenshot not saved: " + error, stderr);
      return;
    }
    Tell("saved " + names[0] + " and " + names[1], stdout);
  }

  // F11, Alt+Enter, F12, s and Ctrl+R belong to the window, not to the PC.
  // True when the key was one of them.
  bool HandleHostKey(const SDL_KeyboardEvent& key) {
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
    } else {
      return false;
    }
    host_keys_down_.insert(code);
    return true;
  }

  void HandleWindowEvent(const SDL_WindowEvent& window) {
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
  void HandleMouse(const SDL_Event& event) {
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

  // Hands key events to the player or to the PC's keyboard; closing the
  // window asks the PC to end.
  void HandleEvent(const SDL_Event& event, FrameInput& input) {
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

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  std::string title_;
  Scaling scaling_;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0;
  int texture_height_ = 0;
  Picture latest_;
  // The rows of latest_, [first, end), not yet in the texture when it is the
  // whole output.
  std::pair<int, int> undrawn_{0, 0};
  Rect drawn_fit_;  // where the texture shows the picture
  // Drawn by the renderer, sharp: the picture at whole dots, and the fit it
  // was scaled for.
  Picture whole_dots_;
  Rect uploaded_fit_;
  bool fresh_picture_ = false;
  bool needs_redraw_ = false;
  WallPacer pacer_;
  // When the end of the frame under way is due on the wall clock; none when
  // the pace starts afresh.
  std::optional<WallClock::time_point> next_due_;
  RefreshSchedule refreshes_{nanoseconds(1'000'000'000 / kAssumedRefreshHz)};
  bool vsync_;        // presenting waits for the refresh
  bool scaled_here_;  // the texture is the whole output, drawn by DrawScaled
  bool closed_ = false;
  bool waiting_ = false;                   // the last screen is held, and the title says so
  bool paused_ = false;                    // the player is paused, and the title says so
  std::set<SDL_Scancode> host_keys_down_;  // window and player keys: not the PC's
  std::vector<PlayerKey> player_keys_;
  bool fullscreen_;
  SDL_Rect windowed_;  // the window's place before full screen
  // The latest text screen and its colours; none in graphics mode.
  std::optional<TextScreen> text_;
  TextColours text_colours_{};
  std::int64_t shown_frame_ = 0;  // the PC's frame of the latest picture
  std::optional<Hold> hold_;
  std::vector<std::string> player_lines_;
  // The overlay as drawn: its lines, their width, its picture and where.
  std::vector<std::string> overlay_lines_;
  int overlay_columns_ = 0;
  Picture overlay_;
  SDL_Texture* overlay_texture_ = nullptr;
  OverlaySpot overlay_spot_;
  Rect placed_fit_;
  bool placed_on_text_ = false;
  std::FILE* present_log_ = nullptr;
  // What the player knows of the show, for the timeline.
  ShowMap map_;
  // The timeline: shown until then; the pointer in output pixels; a drag
  // along it under way; the label under the pointer, its size in glyph
  // pixels and where it goes.
  std::optional<WallClock::time_point> timeline_until_;
  std::optional<std::pair<int, int>> pointer_;
  bool scrubbing_ = false;
  std::string label_text_;
  SDL_Texture* label_texture_ = nullptr;
  int label_width_ = 0;
  int label_height_ = 0;
  SDL_Rect label_spot_{};
  std::optional<std::int64_t> seek_;  // where the person chose to go, for the player
  // The warning before flashing, and whether the frame shown is one it covers.
  std::optional<TimedNotice> notice_;
  bool notice_on_ = false;
  // The window's own messages and until when they show.
  std::vector<std::string> host_lines_;
  std::optional<WallClock::time_point> host_lines_until_;
  std::unique_ptr<WindowRecording> recording_;  // Ctrl+R's, while it runs
  bool output_failed_ = false;                  // a recording could not be written
};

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

}  // namespace

std::unique_ptr<ViewerHost> OpenWindowHost(const char* title, const WindowOptions& options,
                                           std::string* error) {
  if (!InitVisibleVideo(error)) return nullptr;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const auto [width, height] = FirstWindowSize(options);
  SDL_Window* window =
      SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window == nullptr) {
    *error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, kBaseWidth, kBaseHeight);
  SDL_Renderer* renderer = CreateRenderer(window);
  if (renderer == nullptr) {
    *error = SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<WindowHost>(window, renderer, title, options);
}

}  // namespace platform
