#include "platform/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <vector>

#include "platform/host_support/wall_pacer.h"
#include "platform/pc/pc_keys.h"

namespace platform {
namespace {

// clang-format off
EM_JS(void, DrawOnCanvas, (const std::uint8_t* rgba, int width, int height), {
  const canvas = Module.canvas;
  if (canvas.width != width || canvas.height != height) {
    canvas.width = width;
    canvas.height = height;
  }
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  canvas.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0);
  if (Module.onPicture) Module.onPicture();
});

EM_JS(void, ReportCapture, (double frame, double nanoseconds), {
  if (Module.onCapture) Module.onCapture(frame, nanoseconds);
});

EM_JS(void, ReportEnd, (int exit_code), {
  if (Module.onEnd) Module.onEnd(exit_code);
});
// clang-format on

// Keys reach the show only while its screen has focus, so that the page's
// own controls keep theirs.
constexpr const char* kScreen = "#screen";
constexpr std::uint8_t kScanTab = 0x0f;

// The test mode hands control back to the page this often, so that the page
// and whoever drives it can look in while the show runs free.
constexpr std::int64_t kCaptureYieldFrames = 64;

class WebHost;
// The host playing now, for the page's request to end it (WebStop).
WebHost* playing = nullptr;

class WebHost : public Host {
 public:
  explicit WebHost(std::optional<CaptureSchedule> capture) : capture_(capture) {
    emscripten_set_keydown_callback(kScreen, this, true, OnKey);
    emscripten_set_keyup_callback(kScreen, this, true, OnKey);
    playing = this;
  }

  ~WebHost() override {
    emscripten_set_keydown_callback(kScreen, nullptr, true, nullptr);
    emscripten_set_keyup_callback(kScreen, nullptr, true, nullptr);
    playing = nullptr;
  }

  // Keys wait for the end of the frame, when the PC takes its input; so does
  // the page's request to end the show.
  void Queue(std::uint8_t scan_code, bool down) { keys_.push_back({scan_code, down}); }
  void Stop() { stop_ = true; }

  bool WantsPictures() const override { return true; }

  // Live, only a picture that differs from the one shown is drawn, and only
  // once its time has come (OnFrameEnd).
  void OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds at) override {
    if (capture_) {
      if (!capture_->Keeps(frame)) return;
      Draw(screen.picture);
      ReportCapture(static_cast<double>(frame), static_cast<double>(at));
      return;
    }
    if (screen.picture == shown_) return;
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
      const auto wait = pacer_.Due(at) - WallPacer::WallClock::now();
      // Every frame returns to the page, even when late, so that its events
      // (keys above all) are delivered.
      emscripten_sleep(
          wait.count() > 0
              ? static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count())
              : 0);
      if (fresh_picture_) Draw(shown_);
      fresh_picture_ = false;
    }
    for (const KeyEvent& key : keys_) key.down ? input.Press(key.scan_code) : input.Release(key.scan_code);
    keys_.clear();
    if (stop_) input.RequestEnd(0);
  }

  // The canvas keeps the last screen, as the PC's screen kept it above the
  // prompt; the page stays as it is.
  int Finish(const Screen& last_screen, Nanoseconds, int exit_code) override {
    Draw(last_screen.picture);
    ReportEnd(exit_code);
    return exit_code;
  }

 private:
  struct KeyEvent {
    std::uint8_t scan_code;
    bool down;
  };

  static EM_BOOL OnKey(int event_type, const EmscriptenKeyboardEvent* event, void* host) {
    const std::uint8_t code = ScanCodeOfKey(event->code);
    // Tab moves the page's focus off the screen, so that no keyboard user is
    // held there; the show never sees it.
    if (code == 0 || code == kScanTab) return EM_FALSE;
    static_cast<WebHost*>(host)->Queue(code, event_type == EMSCRIPTEN_EVENT_KEYDOWN);
    // The browser keeps its own keys: the function keys (F11: full screen)
    // and shortcuts with Ctrl, Alt or Meta.
    const bool function_key = (code >= 0x3b && code <= 0x44) || code == 0x57 || code == 0x58;
    const bool shortcut = event->ctrlKey || event->altKey || event->metaKey;
    return function_key || shortcut ? EM_FALSE : EM_TRUE;
  }

  // 0xRRGGBB words to the canvas's red, green, blue, alpha bytes.
  void Draw(const Picture& picture) {
    rgba_.resize(picture.pixels.size() * 4);
    std::uint8_t* out = rgba_.data();
    for (const std::uint32_t rgb : picture.pixels) {
      *out++ = static_cast<std::uint8_t>(rgb >> 16);
      *out++ = static_cast<std::uint8_t>(rgb >> 8);
      *out++ = static_cast<std::uint8_t>(rgb);
      *out++ = 0xff;
    }
    DrawOnCanvas(rgba_.data(), picture.width, picture.height);
  }

  std::optional<CaptureSchedule> capture_;
  std::int64_t frames_since_yield_ = 0;
  Picture shown_;
  bool fresh_picture_ = false;
  WallPacer pacer_;
  std::vector<KeyEvent> keys_;
  bool stop_ = false;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace

// The page ends the show playing, to play another.
extern "C" EMSCRIPTEN_KEEPALIVE void WebStop() {
  if (playing != nullptr) playing->Stop();
}

std::unique_ptr<Host> OpenWebHost(std::optional<CaptureSchedule> capture) {
  return std::make_unique<WebHost>(capture);
}

}  // namespace platform
