/*
 * Keeps the x-ray of the picture now on the canvas and draws it at the size the page asks for.
 * Each live frame goes through Take, and PictureShown moves that reading on screen once its
 * picture is there, so a Draw in between still matches what is seen. The exported functions reach
 * the host's instance through `playing`.
 */
#include "platform/web/web_xray.h"

#include <emscripten.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/web/rgba.h"
#include "platform/xray/xray_drawing.h"
#include "platform/xray/xray_text.h"

namespace platform {
namespace {

// clang-format off
EM_JS(void, HandXray, (double frame, const std::uint8_t* rgba, int width, int height, const char* lines), {
  if (Module.onXray) Module.onXray(frame, HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                                   UTF8ToString(lines).split("\n"));
});
// clang-format on

// The page's canvas is its box in device pixels: a 4K display's at most.
constexpr int kLargestSide = 4096;

// The host playing now: one show plays at a time.
WebXray* playing = nullptr;

}  // namespace

WebXray::WebXray() { playing = this; }

WebXray::~WebXray() {
  if (playing == this) playing = nullptr;
}

void WebXray::Show(bool shown) {
  shown_ = shown;
  if (shown_) return;
  taken_.reset();
  on_screen_.reset();
}

void WebXray::Take(const Screen& screen, std::int64_t frame, Nanoseconds at, const ShowMap& map) {
  handed_ = true;
  taken_.reset();
  if (!shown_ || screen.events == nullptr) return;
  const Chapter* chapter = map.ChapterAt(frame);
  taken_ = Taken{TakeXray(screen, frame, at, chapter != nullptr ? chapter->name : ""), screen.picture};
}

// Without a Take since the last call the view stays; a Take that read nothing empties it, and Draw
// then returns -1.
void WebXray::PictureShown() {
  if (!handed_) return;
  handed_ = false;
  on_screen_ = std::exchange(taken_, std::nullopt);
  drawn_ = false;
}

void WebXray::Forget() {
  handed_ = false;
  taken_.reset();
  on_screen_.reset();
}

std::int64_t WebXray::Draw(int width, int height) {
  if (!on_screen_ || width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) return -1;
  // Same picture, same size: the page gets the frame number but no second onXray call.
  if (drawn_ && view_.width == width && view_.height == height) return on_screen_->xray.frame;
  drawn_ = true;
  view_.Resize(width, height);
  DrawXray(on_screen_->xray, on_screen_->beam, view_);
  ToRgba(view_, rgba_);
  std::string lines;
  for (const std::string& line : XrayPaletteWrites(on_screen_->xray))
    lines += (lines.empty() ? "" : "\n") + line;
  // The page receives a window onto `rgba_`, which the next Draw overwrites, so it must copy what
  // it keeps.
  HandXray(static_cast<double>(on_screen_->xray.frame), rgba_.data(), width, height, lines.c_str());
  return on_screen_->xray.frame;
}

}  // namespace platform

extern "C" EMSCRIPTEN_KEEPALIVE void WebShowXray(int shown) {
  if (platform::playing != nullptr) platform::playing->Show(shown != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE double WebDrawXray(int width, int height) {
  return platform::playing != nullptr ? static_cast<double>(platform::playing->Draw(width, height)) : -1;
}
