#include "platform/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host_support/wall_pacer.h"
#include "platform/pc/pc_keys.h"
#include "platform/web/dom_player_keys.h"
#include "platform/web/rgba.h"
#include "platform/web/web_xray.h"

namespace platform {
namespace {

// clang-format off
// One picture of the canvas's size is kept, and the dots copied into it:
// no new objects 70 times a second.
// `notify`: 0 for the last screen, 1 for a picture, 2 for the first picture
// since the person's input was taken (a seek's landing, a step).
EM_JS(void, DrawOnCanvas, (const std::uint8_t* rgba, int width, int height, double frame, double seconds, int notify), {
  const canvas = Module.canvas;
  if (canvas.width != width || canvas.height != height || !Module.shown) {
    canvas.width = width;
    canvas.height = height;
    // Opaque, and to the screen without waiting for the page's next paint.
    const context = canvas.getContext("2d", { alpha: false, desynchronized: true });
    Module.shown = { context, picture: new ImageData(width, height) };
    if (Module.onResize) Module.onResize(width, height);
  }
  const shown = Module.shown;
  shown.picture.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
  shown.context.putImageData(shown.picture, 0, 0);
  if (notify && Module.onPicture) Module.onPicture(frame, seconds, notify === 2);
});

// Paused, the page is handed control for `ms`, or until it asks for
// something (WakeWait): a key or a seek is carried out at once.
EM_ASYNC_JS(void, WaitForPage, (unsigned ms), {
  await new Promise(resolve => {
    const timer = setTimeout(resolve, ms);
    Module.wakeWait = () => { clearTimeout(timer); resolve(); };
  });
  Module.wakeWait = null;
});

EM_JS(void, WakeWait, (), {
  if (Module.wakeWait) Module.wakeWait();
});

// The next key the page handed over (Module.screenKeys, oldest first): its
// code and key into the buffers of `size` bytes, and what held it in bits
// (kKeyDown ...); -1 when none is left.
EM_JS(int, TakeScreenKey, (char* code, char* key, int size), {
  const keys = Module.screenKeys;
  if (!keys || keys.length === 0) return -1;
  const event = keys.shift();
  stringToUTF8(event.code, code, size);
  stringToUTF8(event.key, key, size);
  return (event.down ? 1 : 0) | (event.repeat ? 2 : 0) | (event.shift ? 4 : 0) | (event.command ? 8 : 0);
});

EM_JS(void, ReportHeld, (double frame), {
  if (Module.onHeld) Module.onHeld(frame);
});

EM_JS(void, ReportCapture, (double frame, double nanoseconds), {
  if (Module.onCapture) Module.onCapture(frame, nanoseconds);
});

EM_JS(void, ReportState, (int paused, double speed), {
  if (Module.onState) Module.onState(paused !== 0, speed);
});

EM_JS(void, ReportOverlay, (const char* lines), {
  if (Module.onOverlay) Module.onOverlay(UTF8ToString(lines));
});

EM_JS(void, ReportLastScreen, (int exit_code), {
  if (Module.onLastScreen) Module.onLastScreen(exit_code);
});

EM_JS(void, ReportEnd, (int exit_code), {
  if (Module.onEnd) Module.onEnd(exit_code);
});
// clang-format on

// What held a key the page handed over (TakeScreenKey).
constexpr int kKeyDown = 1;
constexpr int kKeyRepeat = 2;
constexpr int kKeyShift = 4;
constexpr int kKeyCommand = 8;  // Ctrl, Alt or Meta
constexpr std::uint8_t kScanTab = 0x0f;

// The test mode hands control back to the page this often, so that the page
// and whoever drives it can look in while the show runs free.
constexpr std::int64_t kCaptureYieldFrames = 64;
// Paused, the wait looks at the clock this often (the overlay's time); the
// person's input ends it at once.
constexpr unsigned kWaitStepMs = 20;
// Live, the show runs on without handing control back while its next frame
// is due sooner than the browser's shortest timer, for this long at most.
constexpr auto kShortestSleep = std::chrono::milliseconds(4);
constexpr auto kLongestRun = std::chrono::milliseconds(10);

class WebHost;
// The host playing now, for the page's timeline (WebSeek) and its request
// to end the show (WebStop).
WebHost* playing = nullptr;

class WebHost : public ViewerHost {
 public:
  explicit WebHost(std::optional<CaptureSchedule> capture) : capture_(capture) { playing = this; }

  ~WebHost() override { playing = nullptr; }

  // What the page asks for waits for the end of the frame, when the PC and
  // the player take their input; its keys wake a wait themselves.
  void QueueSeek(std::int64_t frame) {
    seek_ = frame;
    WakeWait();
  }
  void Stop() {
    stop_ = true;
    WakeWait();
  }
  std::int64_t Frame() const { return frame_; }

  bool WantsPictures() const override { return true; }
  // Only while the page shows the x-ray view.
  bool WantsFrameEvents() const override { return xray_.shown(); }
  void KnowShow(const ShowMap& map) override { map_ = map; }

  // Live, only a picture that differs from the one shown is drawn, and only
  // once its time has come (OnFrameEnd).
  void OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds at) override {
    if (capture_) {
      if (!capture_->Keeps(frame)) return;
      Draw(screen.picture, frame, at);
      ReportCapture(static_cast<double>(frame), static_cast<double>(at));
      return;
    }
    frame_ = frame;
    at_ = at;
    xray_.Take(screen, frame, at, map_);
    if (screen.picture == shown_) {
      xray_.PictureShown();
      // The answer to the person's input (a seek into a still title) is the
      // picture on the screen already: it is reported all the same.
      if (input_taken_) {
        input_taken_ = false;
        ReportHeld(static_cast<double>(frame));
      }
      return;
    }
    shown_ = screen.picture;
    fresh_picture_ = true;
  }

  void OnFrameEnd(Nanoseconds at, FrameInput& input) override {
    if (capture_) {
      if (++frames_since_yield_ >= kCaptureYieldFrames) {
        frames_since_yield_ = 0;
        emscripten_sleep(0);
      }
    } else {
      last_screen_ = false;
      // Two frames ended in a row: the show plays on. One alone comes after
      // a step or a seek while paused, and the page would see the
      // pause flicker.
      if (++frames_since_wait_ > 1) SetPaused(false);
      // Control returns to the page when the next frame is due a while
      // later, and at least every kLongestRun when the show is late or fast,
      // so that its events (keys above all) are delivered and the picture is
      // drawn. Not at every frame: the browser's timer waits 4 ms at least,
      // which held 4x and 8x to about 2.7x. The first picture after a seek,
      // a pause or a change of speed is always drawn.
      const auto now = WallClock::now();
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(pacer_.Due(at) - now);
      if (wait >= kShortestSleep || now - returned_ >= kLongestRun || (fresh_picture_ && repaced_)) {
        emscripten_sleep(wait.count() > 0 ? static_cast<unsigned>(wait.count()) : 0);
        returned_ = WallClock::now();
        if (fresh_picture_) {
          Draw(shown_, frame_, at_);
          repaced_ = false;
        }
        fresh_picture_ = false;
      }
    }
    HandOver(input);
  }

  // The show has ended: the page hears so at once, with its last screen,
  // though the player may hold that screen to be seeked back from.
  std::optional<std::int64_t> PlayAgain(const Screen& last_screen, Nanoseconds, int exit_code) override {
    xray_.Forget();
    DrawLastScreen(last_screen.picture);
    ReportLastScreen(exit_code);
    return std::nullopt;
  }

  // The canvas keeps the last screen, as the PC's screen kept it above the
  // prompt; the page stays as it is.
  int Finish(const Screen& last_screen, Nanoseconds, int exit_code) override {
    DrawLastScreen(last_screen.picture);
    ReportEnd(exit_code);
    return exit_code;
  }

  bool TakesKeys() const override { return !capture_; }

  std::vector<PlayerKey> TakePlayerKeys() override {
    TakeScreenKeys();
    if (!player_keys_.empty()) input_taken_ = true;
    return std::exchange(player_keys_, {});
  }

  std::optional<std::int64_t> TakeSeek() override {
    if (seek_) input_taken_ = true;
    return std::exchange(seek_, std::nullopt);
  }

  void WaitForInput(FrameInput& input, std::optional<WallClock::time_point> until) override {
    frames_since_wait_ = 0;
    if (fresh_picture_) Draw(shown_, frame_, at_);
    fresh_picture_ = false;
    // After the picture it holds, so that the page hears of it first.
    if (!last_screen_) SetPaused(true);
    while ((TakeScreenKeys(), keys_.empty()) && player_keys_.empty() && !seek_ && !stop_ &&
           (!until || WallClock::now() < *until)) {
      WaitForPage(kWaitStepMs);
    }
    returned_ = WallClock::now();
    HandOver(input);
  }

  void Repace(double speed) override {
    speed_ = speed;
    repaced_ = true;
    pacer_.Restart(speed);
    ReportState(paused_, speed_);
  }

  void ShowOverlay(const std::vector<std::string>& lines) override {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    ReportOverlay(text.c_str());
  }

  void ShowNow(const Screen& screen) override {
    last_screen_ = true;
    xray_.Forget();
    DrawLastScreen(screen.picture);
  }

 private:
  struct KeyEvent {
    std::uint8_t scan_code;
    bool down;
  };

  // The keys the page handed over since the last look: the player's (its
  // keys, as in the window) or the PC's keyboard's.
  void TakeScreenKeys() {
    constexpr int kNameSize = 64;
    char code[kNameSize];
    char key[kNameSize];
    for (int held; (held = TakeScreenKey(code, key, kNameSize)) >= 0;) {
      TakeKey(code, key, (held & kKeyDown) != 0, (held & kKeyRepeat) != 0, (held & kKeyShift) != 0,
              (held & kKeyCommand) != 0);
    }
  }

  void TakeKey(std::string_view code, std::string_view key, bool down, bool repeat, bool shift,
               bool command) {
    if (TakesKeys()) {
      if (const auto player_key = PlayerKeyOfDomKey(code, key, shift, command)) {
        // r plays backwards while held: its repeats are no new presses, and
        // its coming up ends it.
        if (*player_key == PlayerKey::kReverse) {
          if (!down) player_keys_.push_back(PlayerKey::kReverseEnd);
          if (down && !repeat) player_keys_.push_back(*player_key);
        } else if (down) {
          player_keys_.push_back(*player_key);
        }
        return;  // the player's, never the PC's
      }
    }
    const std::uint8_t scan_code = ScanCodeOfKey(code);
    // Tab moves the page's focus off the screen, so that no keyboard user is
    // held there; the show never sees it.
    if (scan_code == 0 || scan_code == kScanTab) return;
    keys_.push_back({scan_code, down});
  }

  void SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    ReportState(paused_, speed_);
  }

  void HandOver(FrameInput& input) {
    TakeScreenKeys();
    for (const KeyEvent& key : keys_) key.down ? input.Press(key.scan_code) : input.Release(key.scan_code);
    keys_.clear();
    if (stop_) input.RequestEnd(0);
  }

  // The show's pictures are reported to the page as drawn (onPicture); the
  // last screen is reported with the show's end.
  void Draw(const Picture& picture, std::int64_t frame, Nanoseconds at) {
    Paint(picture, frame, at, true);
    xray_.PictureShown();
  }
  void DrawLastScreen(const Picture& picture) { Paint(picture, frame_, at_, false); }

  void Paint(const Picture& picture, std::int64_t frame, Nanoseconds at, bool notify) {
    ToRgba(picture, rgba_);
    int kind = 0;  // the last screen (DrawOnCanvas's `notify`)
    if (notify) kind = std::exchange(input_taken_, false) ? 2 : 1;
    DrawOnCanvas(rgba_.data(), picture.width, picture.height, static_cast<double>(frame),
                 static_cast<double>(at) / 1e9, kind);
  }

  std::optional<CaptureSchedule> capture_;
  std::int64_t frames_since_yield_ = 0;
  Picture shown_;
  std::int64_t frame_ = 0;
  Nanoseconds at_ = 0;
  bool fresh_picture_ = false;
  WallClock::time_point returned_;
  bool repaced_ = false;
  bool paused_ = false;
  int frames_since_wait_ = 0;
  bool last_screen_ = false;
  double speed_ = 1;
  WallPacer pacer_;
  std::vector<KeyEvent> keys_;
  std::vector<PlayerKey> player_keys_;
  std::optional<std::int64_t> seek_;
  bool stop_ = false;
  // Input was taken since the last picture was reported: the next is its
  // answer (the first picture of a show too).
  bool input_taken_ = true;
  std::vector<std::uint8_t> rgba_;
  ShowMap map_;
  WebXray xray_;
};

}  // namespace

// The page's timeline.
extern "C" EMSCRIPTEN_KEEPALIVE void WebSeek(double frame) {
  if (playing != nullptr) playing->QueueSeek(static_cast<std::int64_t>(frame));
}

// The page ends the show playing, to play another.
extern "C" EMSCRIPTEN_KEEPALIVE void WebStop() {
  if (playing != nullptr) playing->Stop();
}

std::optional<std::int64_t> PlayingFrame() {
  if (playing == nullptr) return std::nullopt;
  return playing->Frame();
}

std::unique_ptr<ViewerHost> OpenWebHost(std::optional<CaptureSchedule> capture) {
  return std::make_unique<WebHost>(capture);
}

}  // namespace platform
