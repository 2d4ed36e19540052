// Writes every frame of a show, played headless as the recorder plays it, to
// a file of raw 320x200 pictures (4 bytes a dot: blue, green, red, 0), so that
// another encoder can be given the very frames a recording holds. Text-mode
// frames are brought to 320x200 the way the recorder fits them. The last
// screen closes the file, as it closes a recording. Given a size, each frame
// is written instead as the yuv420p planes of that size the recorder gives
// H.264 for it.
//
//   dump_show_frames intro|miniintro FILE [WIDTHxHEIGHT]
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/host_support/picture_fit.h"
#include "platform/pc/host.h"
#include "platform/recorder/yuv_conversion.h"
#include "platform/runner/play_show.h"
#include "platform/runner/show_runner.h"
#include "programs.h"

namespace {

class DumpingHost : public platform::Host {
 public:
  // Planes of `width` x `height` when both are above 0, else pictures.
  DumpingHost(std::FILE* out, int width, int height)
      : out_(out), width_(width), height_(height), to_yuv_(platform::MatrixForSize(width, height)) {
    frame_.Resize(320, 200);
    planes_.resize(static_cast<std::size_t>(width) * height * 3 / 2);
  }

  bool WantsPictures() const override { return true; }
  void OnFrame(const platform::Screen& screen, std::int64_t, platform::Nanoseconds) override {
    Write(screen);
  }
  int Finish(const platform::Screen& last_screen, platform::Nanoseconds, int exit_code) override {
    Write(last_screen);
    std::printf("exit %d frames %lld\n", exit_code, frames_);
    return failed_ ? 1 : 0;
  }

 private:
  void Write(const platform::Screen& screen) {
    ++frames_;
    if (planes_.empty()) {
      platform::DrawNearest(screen.picture, {0, 0, 320, 200}, frame_);
      failed_ |= std::fwrite(frame_.pixels.data(), 4, frame_.pixels.size(), out_) != frame_.pixels.size();
      return;
    }
    const std::size_t luma = static_cast<std::size_t>(width_) * height_;
    to_yuv_.ConvertFitted(
        screen.picture, platform::FitFourByThree(width_, height_), width_, height_,
        {planes_.data(), width_, planes_.data() + luma, planes_.data() + luma * 5 / 4, width_ / 2});
    failed_ |= std::fwrite(planes_.data(), 1, planes_.size(), out_) != planes_.size();
  }

  std::FILE* out_;
  int width_;
  int height_;
  platform::YuvConverter to_yuv_;
  platform::Picture frame_;
  std::vector<std::uint8_t> planes_;
  long long frames_ = 0;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const platform::ShowProgram* program = argc == 3 || argc == 4 ? FindProgram(argv[1]) : nullptr;
  int width = 0;
  int height = 0;
  if (program == nullptr ||
      (argc == 4 && (std::sscanf(argv[3], "%dx%d", &width, &height) != 2 || width < 2 || height < 2))) {
    std::fputs("usage: dump_show_frames intro|miniintro FILE [WIDTHxHEIGHT]\n", stderr);
    return 2;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  DumpingHost host(out, width, height);
  const int code =
      platform::PlayShow(program->show, host, platform::TicksFromTimeOfDay(platform::kReproducibleStartTime));
  if (std::fclose(out) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return code;
}
