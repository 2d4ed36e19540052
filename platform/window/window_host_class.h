// The window's host, one class whose work is kept in rooms named after it:
// window_host.cpp (opening the window, frames, pace, waits),
// window_last_screen.cpp, window_presenting.cpp, window_events.cpp,
// window_fullscreen.cpp, window_overlay.cpp, window_timeline.cpp,
// window_captures.cpp (F12 and Ctrl+R), window_recording_sign.cpp. Only the
// window's own files include it.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_support/picture_fit.h"
#include "platform/host_support/wall_pacer.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/vga_timing.h"
#include "platform/player/viewer.h"
#include "platform/window/overlay_layout.h"
#include "platform/window/refresh_schedule.h"
#include "platform/window/window_host.h"
#include "platform/window/window_recording.h"
#include "platform/xray/xray_frame.h"

namespace platform {

// A frame of the PC, on the wall clock at the show's own pace.
inline const auto kVgaFrame = std::chrono::nanoseconds(vga_timing::FrameStart(1));
// When the display does not say its refresh rate.
constexpr int kAssumedRefreshHz = 60;
// Drawing a picture takes less than this; it starts this long before the
// refresh that shows it.
constexpr auto kDrawingTime = std::chrono::milliseconds(3);

class WindowHost : public ViewerHost {
 public:
  WindowHost(SDL_Window* window, SDL_Renderer* renderer, std::string title, const WindowOptions& options);
  ~WindowHost() override;
  bool WantsPictures() const override;
  bool WantsFrameEvents() const override;
  void OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds at) override;
  void OnFrameEnd(Nanoseconds at, FrameInput& input) override;
  int Finish(const Screen& last_screen, Nanoseconds, int exit_code) override;
  void WaitForInput(FrameInput& input, std::optional<WallClock::time_point> until) override;
  void Repace(double speed) override;
  void ShowOverlay(const std::vector<std::string>& lines) override;
  void ShowPaused(bool paused) override;

  bool TakesKeys() const override { return true; }
  std::vector<PlayerKey> TakePlayerKeys() override { return std::exchange(player_keys_, {}); }
  std::optional<std::int64_t> TakeSeek() override { return std::exchange(seek_, std::nullopt); }
  void KnowShow(const ShowMap& map) override { map_ = map; }
  void ShowNoticeAhead(TimedNotice notice) override { notice_ = std::move(notice); }

  void ShowNow(const Screen& screen) override;
  void ShowFailure(const std::string& line) override;
  void StartsAgain() override;

 private:
  // The last screen held in text mode: when it began, the PC's frame it
  // showed then, and its picture.
  struct Hold {
    WallClock::time_point start;
    std::int64_t frame;
    Picture picture;
  };

  void SetTitle();

  // The held last screen (window_last_screen.cpp).
  void KeepText(const Screen& screen);
  std::int64_t HeldFrame(WallClock::time_point now) const;
  WallClock::time_point NextBlink() const;
  void BlinkHeldCursor();

  // Presenting (window_presenting.cpp).
  void ReplaceBlendedTexture(SDL_Texture** texture, const Picture& picture);
  Rect FitOf(int width, int height) const;
  Rect CurrentFit() const;
  void Keep(const Picture& picture);
  void ShowPicture(const Picture& picture);
  void ReadRefreshRate();
  bool TextureOfSize(int width, int height);
  bool StreamingTextureOfSize(SDL_Texture*& texture, int& texture_width, int& texture_height, int width,
                              int height);
  void Upload(const Picture& picture, Rect fit);
  std::pair<int, int> DrawScaled(Rect fit, int width, int height);
  void Present(WallClock::time_point refresh);
  void LogPresentation(WallClock::time_point presented, bool timeline, bool recording_sign);

  // Events and keys (window_events.cpp).
  std::pair<int, int> OutputPoint(int x, int y) const;
  bool HandleHostKey(const SDL_KeyboardEvent& key);
  void HandleWindowEvent(const SDL_WindowEvent& window);
  void HandleMouse(const SDL_Event& event);
  void HandleEvent(const SDL_Event& event, FrameInput& input);

  // Full screen (window_fullscreen.cpp).
  void ToggleFullscreen();
  void EnterFullscreen();
  void LeaveFullscreen();

  // The overlay and the window's messages (window_overlay.cpp).
  SDL_Rect LayOutOverlay(int width, int height, Rect fit);
  static int OverlayScale(Rect fit);
  void ExpireShownForAWhile(WallClock::time_point now);
  std::optional<WallClock::time_point> NextExpiry() const;
  void Tell(const std::string& line, std::FILE* stream);

  // The timeline (window_timeline.cpp).
  std::optional<SDL_Rect> LayOutTimeline(int width, Rect fit);
  void DrawTimeline(Rect fit);
  void ShowTimeline(WallClock::time_point now);
  void SeekToPointer();

  // The sign while Ctrl+R records (window_recording_sign.cpp): the band of
  // output it covers, none when nothing records.
  std::optional<SDL_Rect> LayOutRecordingSign(Rect fit);
  void DrawRecordingSign(const SDL_Rect& band);

  // The x-ray view (window_xray.cpp).
  bool XrayShown() const;
  void ShowXray(bool keep);
  void ExpireXray(WallClock::time_point now);
  void KeepXray(const Screen& screen, std::int64_t frame, Nanoseconds at);
  void PresentXray(int width, int height);

  // F12's screenshots and Ctrl+R's recordings (window_captures.cpp).
  void ToggleRecording();
  void StopRecording(const std::string& why);
  void SaveScreenshot();

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  std::string title_;
  std::string clock_;  // the PC's at power-on, for --clock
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
  RefreshSchedule refreshes_{std::chrono::nanoseconds(1'000'000'000 / kAssumedRefreshHz)};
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
  // What could not be written, said until the end.
  std::vector<std::string> failure_lines_;
  // The window's own messages and until when they show.
  std::vector<std::string> host_lines_;
  std::optional<WallClock::time_point> host_lines_until_;
  // The x-ray view: shown until then, or kept; the frame shown's x-ray, if
  // it was taken, and the view as drawn from it, up to date or not.
  std::optional<WallClock::time_point> xray_until_;
  bool xray_kept_ = false;
  std::optional<XrayFrame> xray_;
  Picture xray_view_;
  bool xray_drawn_ = false;
  SDL_Texture* xray_texture_ = nullptr;
  int xray_texture_width_ = 0;
  int xray_texture_height_ = 0;
  std::unique_ptr<WindowRecording> recording_;  // Ctrl+R's, while it runs
  // The recording sign as drawn: its words, their picture's size, and it.
  std::string sign_text_;
  int sign_width_ = 0;
  int sign_height_ = 0;
  SDL_Texture* sign_texture_ = nullptr;
  bool output_failed_ = false;  // a recording could not be written
};

}  // namespace platform
