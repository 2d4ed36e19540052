// The x-ray view on the page (web/xray_view.js): while the page shows it,
// the host has each frame's events gathered and keeps the frame's x-ray
// with its picture; the page has it drawn, at the size of its own canvas,
// once that picture is on the screen:
//
//   Module._WebShowXray(SHOWN)        1 while the view is shown, 0 once not
//   Module._WebDrawXray(WIDTH, HEIGHT)
//
// WebDrawXray gives the frame of the x-ray on the page's canvas, or -1 when
// the frame shown has none (it was run before the view was shown, or the
// show is at its last screen); whenever it draws anew it hands
// Module.onXray(frame, rgba, width, height, lines) the view's pixels (valid
// during the call) and the frame's palette writes in words, a line each
// (XrayPaletteWrites).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pc/host.h"
#include "platform/pc/picture.h"
#include "platform/runner/show_map.h"
#include "platform/xray/xray_frame.h"

namespace platform {

class WebXray {
 public:
  WebXray();
  ~WebXray();
  WebXray(const WebXray&) = delete;
  WebXray& operator=(const WebXray&) = delete;

  bool shown() const { return shown_; }
  void Show(bool shown);

  // The x-ray of the frame the runner hands over, when its events were
  // gathered; it is drawn once its picture is on the screen (PictureShown).
  void Take(const Screen& screen, std::int64_t frame, Nanoseconds at, const ShowMap& map);
  void PictureShown();
  // The last screen is no frame: no x-ray for it.
  void Forget();

  // Draws the view of the frame on the screen at width x height, if it has
  // one and it is not drawn so already; the frame, or -1.
  std::int64_t Draw(int width, int height);

 private:
  struct Taken {
    XrayFrame xray;
    Picture beam;
  };
  bool shown_ = false;
  bool handed_ = false;         // a frame was handed over and its picture is not shown yet
  std::optional<Taken> taken_;  // that frame's x-ray, if it has one
  std::optional<Taken> on_screen_;
  bool drawn_ = false;
  Picture view_;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace platform
