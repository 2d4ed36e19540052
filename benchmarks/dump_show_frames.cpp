// Writes every frame of a show, played headless as the recorder plays it, to
// a file of raw 320x200 pictures (4 bytes a dot: blue, green, red, 0), so that
// another encoder can be given the very frames a recording holds. Text-mode
// frames are brought to 320x200 the way the recorder fits them. The last
// screen closes the file, as it closes a recording.
//
//   dump_show_frames intro|miniintro FILE
#include <cstdio>
#include <string_view>

#include "platform/host_support/picture_fit.h"
#include "platform/pc/host.h"
#include "platform/pc/show_runner.h"
#include "programs.h"

namespace {

class DumpingHost : public platform::Host {
 public:
  explicit DumpingHost(std::FILE* out) : out_(out) { frame_.Resize(320, 200); }

  bool WantsPictures() const override { return true; }
  void OnFrame(const platform::Screen& screen, std::int64_t, platform::Nanoseconds) override {
    Write(screen);
  }
  void OnFrameEnd(platform::Nanoseconds, platform::FrameInput&) override {}
  int Finish(const platform::Screen& last_screen, platform::Nanoseconds, int exit_code) override {
    Write(last_screen);
    std::printf("exit %d frames %lld\n", exit_code, frames_);
    return failed_ ? 1 : 0;
  }

 private:
  void Write(const platform::Screen& screen) {
    platform::DrawNearest(screen.picture, {0, 0, 320, 200}, frame_);
    failed_ |= std::fwrite(frame_.pixels.data(), 4, frame_.pixels.size(), out_) != frame_.pixels.size();
    ++frames_;
  }

  std::FILE* out_;
  platform::Picture frame_;
  long long frames_ = 0;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const platform::ShowProgram* program = argc == 3 ? FindProgram(argv[1]) : nullptr;
  if (program == nullptr) {
    std::fputs("usage: dump_show_frames intro|miniintro FILE\n", stderr);
    return 2;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  DumpingHost host(out);
  const int code =
      platform::PlayShow(program->show, host, platform::TicksFromTimeOfDay(platform::kReproducibleStartTime));
  if (std::fclose(out) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return code;
}
