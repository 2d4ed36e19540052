#include "platform/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/sdl_scancodes.h"

namespace platform {
namespace {

using WallClock = std::chrono::steady_clock;

// A host that falls this far behind virtual time stops trying to catch up.
constexpr auto kMaxLag = std::chrono::milliseconds(250);
// The exit code when the person closes the window.
constexpr int kClosedWindowExitCode = 0;

class WindowHost : public Host {
 public:
  WindowHost(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

  ~WindowHost() override {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool WantsPictures() const override { return true; }

  // Only a picture that differs from the one shown is uploaded and presented:
  // a still screen costs no drawing.
  void OnFrame(const Picture& picture, std::int64_t, Nanoseconds) override {
    if (picture.width == shown_.width && picture.height == shown_.height && picture.pixels == shown_.pixels)
      return;
    shown_ = picture;
    Upload(picture);
    fresh_picture_ = true;
  }

  void OnFrameEnd(Nanoseconds at) override {
    if (!started_) {
      wall_at_zero_ = WallClock::now() - std::chrono::nanoseconds(at);
      started_ = true;
    }
    const auto due = wall_at_zero_ + std::chrono::nanoseconds(at);
    const auto now = WallClock::now();
    if (now < due) {
      std::this_thread::sleep_until(due);
    } else if (now - due > kMaxLag) {
      wall_at_zero_ = now - std::chrono::nanoseconds(at);
    }
    if (fresh_picture_) Present();
    fresh_picture_ = false;
    if (!PumpEvents()) Halt(kClosedWindowExitCode);
  }

  int Finish(const Picture& last_screen, int exit_code) override {
    Upload(last_screen);
    Present();
    // The screen keeps its last picture, as the PC's did above the prompt,
    // until a key is pressed or the window is closed.
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
      if (event.type == SDL_QUIT || event.type == SDL_KEYDOWN) break;
      if (event.type == SDL_WINDOWEVENT) Present();
    }
    return exit_code;
  }

 private:
  void Upload(const Picture& picture) {
    if (texture_ == nullptr || picture.width != texture_width_ || picture.height != texture_height_) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   picture.width, picture.height);
      texture_width_ = picture.width;
      texture_height_ = picture.height;
    }
    SDL_UpdateTexture(texture_, nullptr, picture.pixels.data(), picture.width * 4);
  }

  // The picture fills the largest 4:3 rectangle the window holds.
  void Present() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const int fit_width = std::min(width, height * 4 / 3);
    const int fit_height = fit_width * 3 / 4;
    const SDL_Rect target{(width - fit_width) / 2, (height - fit_height) / 2, fit_width, fit_height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_ != nullptr) SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
  }

  // Hands key events to the keyboard port; false once the window is closed.
  bool PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT: return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          if (const std::uint8_t code = PcScanCode(event.key.keysym.scancode)) {
            event.type == SDL_KEYDOWN ? KeyDown(code) : KeyUp(code);
          }
          break;
        default: break;
      }
    }
    return true;
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0;
  int texture_height_ = 0;
  Picture shown_;
  bool fresh_picture_ = false;
  bool started_ = false;
  WallClock::time_point wall_at_zero_;
};

}  // namespace

std::unique_ptr<Host> OpenWindowHost(const char* title, std::string* error) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    *error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) {
    *error = SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<WindowHost>(window, renderer);
}

}  // namespace platform
