/*
 * Plays 280 frames in which 200 points circle the screen centre, all at one shared angle but each
 * at its own radius, fixed at the start. A frame goes from caption to points to smoothing, then is
 * flipped to the display; the loop never clears the offscreen buffer between frames. No video mode
 * is set at the start, so graphics mode must already be on.
 */
#include "intro/scenes/swirl_scene.h"

#include <cmath>

#include "intro/globals.h"
#include "intro/kernel/display.h"
#include "intro/kernel/font.h"
#include "intro/kernel/smoothing.h"
#include "intro/scenes/scenes.h"
#include "platform/pc/runtime.h"

namespace intro {
namespace {

constexpr std::int16_t kFrames = 280;
constexpr std::int16_t kCaptionY = 10;

constexpr SwirlCaption kCaptions[] = {
    {0, 29, 100, "morvelsun@intro"},
    {31, 59, 10, "minulla@on@omena"},
    {61, 89, 10, "omena@ja@paaryna"},
    {91, 119, 10, "jos@minulla@on@nalka"},
    {121, 149, 10, "syon@omenan@ja@paarynan"},
    {151, 179, 10, "on@mulla@retiisejakin"},
    {181, 209, 10, "joo"},
    {211, 239, 10, "koeraaaaaaaaaa"},
    {241, 279, 10, "eika"},
};

void SetSwirlRamp() {
  for (int i = 2; i <= 254; ++i)
    SetDacEntry(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 4),
                static_cast<std::uint8_t>(i / 11), static_cast<std::uint8_t>(i / 4));
}

}  // namespace

std::array<std::int16_t, kSwirlPoints> MakeSwirlRadii() {
  std::array<std::int16_t, kSwirlPoints> r{};
  for (std::int16_t& radius : r) {
    // This draw and the one after the radius are discarded but still advance the random sequence.
    // The kept radii run from -50 to 99.
    platform::RandomModulo(32);
    radius = static_cast<std::int16_t>(platform::RandomModulo(150) - 50);
    platform::RandomModulo(100);
  }
  return r;
}

SwirlPoint SwirlPointPosition(std::int16_t r, std::int16_t theta) {
  const double angle = theta;
  // A negative radius lands on the opposite side: r = -50 at theta 0 gives (160, 150).
  return {static_cast<std::int16_t>(160 + std::lround(r * std::sin(angle))),
          static_cast<std::int16_t>(100 - std::lround(r * std::cos(angle)))};
}

// What passes keeps the buffer offset p.y * 320 + p.x between 13122 and 51199.
bool InPlotWindow(SwirlPoint p) { return p.y > 40 && p.y < 160 && p.x > 1 && p.x < 320; }

const SwirlCaption* SwirlCaptionFor(std::int16_t s) {
  for (const SwirlCaption& caption : kCaptions)
    if (s >= caption.first && s <= caption.last) return &caption;
  return nullptr;
}

void RunSwirlScene() {
  SetSwirlRamp();
  const std::array<std::int16_t, kSwirlPoints> r = MakeSwirlRadii();
  AllocOffscreen();
  std::int16_t s = 0;
  std::int16_t theta = 0;
  std::array<SwirlPoint, kSwirlPoints> points{};
  do {
    if (const SwirlCaption* caption = SwirlCaptionFor(s)) DrawTitle(caption->x, kCaptionY, 1, caption->text);
    if (EscPressed()) {
      FreeOffscreen();
      SetVideoMode(VideoMode::kText);
      platform::Halt(1);
    }
    // Raised after the caption lookup, so lookups see 0 to 279.
    ++s;
    ++theta;
    if (theta >= 255) theta = 0;
    for (int i = 0; i < kSwirlPoints; ++i) points[i] = SwirlPointPosition(r[i], theta);
    // A colour is drawn only for points inside the window, so changing the window also shifts the
    // random sequence.
    for (const SwirlPoint& p : points)
      if (InPlotWindow(p))
        globals().offscreen_buffer[p.y * 320 + p.x] = static_cast<std::uint8_t>(platform::RandomModulo(240));
    SmoothRange(kSwirlSmoothing);
    FlipOffscreen(Buffer::kOffscreenBuffer, Buffer::kDisplayMemory);
    WaitRetrace();
  } while (s != kFrames);
  ClearBuffer(0, Buffer::kOffscreenBuffer);
  ClearBuffer(0, Buffer::kDisplayMemory);
}

}  // namespace intro
