// Plays a program headless and writes the pictures of chosen frames as PPM
// files, so that what another host shows (the web page's canvas) can be
// compared with a native run, frame for frame.
//
//   capture_frames PROGRAM STRIDE,LIMIT DIR
//
// PROGRAM is intro or miniintro. Writes DIR/frame-N.ppm for every frame the
// schedule keeps and the show reaches, DIR/last.ppm for the screen at the end,
// and prints "chapter NAME FRAME" for each chapter as the show begins it, then
// "exit CODE frames COUNT".
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/host_support/capture_schedule.h"
#include "platform/pc/host.h"
#include "platform/runner/play_show.h"
#include "platform/runner/show_runner.h"
#include "programs.h"

namespace {

bool WritePpm(const std::string& path, const platform::Picture& picture) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", picture.width, picture.height);
  for (const std::uint32_t rgb : picture.pixels) {
    const unsigned char bytes[3] = {static_cast<unsigned char>(rgb >> 16),
                                    static_cast<unsigned char>(rgb >> 8), static_cast<unsigned char>(rgb)};
    std::fwrite(bytes, 1, 3, out);
  }
  return std::fclose(out) == 0;
}

class CapturingHost : public platform::Host {
 public:
  CapturingHost(platform::CaptureSchedule schedule, std::string dir)
      : schedule_(schedule), dir_(std::move(dir)) {}

  bool WantsPictures() const override { return true; }

  void OnFrame(const platform::Screen& screen, std::int64_t frame, platform::Nanoseconds) override {
    frames_ = frame + 1;
    if (schedule_.Keeps(frame)) Write("frame-" + std::to_string(frame) + ".ppm", screen.picture);
  }

  void OnChapter(std::string_view name, std::int64_t frame, platform::Nanoseconds) override {
    std::printf("chapter %.*s %lld\n", static_cast<int>(name.size()), name.data(),
                static_cast<long long>(frame));
  }

  int Finish(const platform::Screen& last_screen, platform::Nanoseconds, int exit_code) override {
    Write("last.ppm", last_screen.picture);
    std::printf("exit %d frames %lld\n", exit_code, static_cast<long long>(frames_));
    return failed_ ? 1 : 0;
  }

 private:
  void Write(const std::string& name, const platform::Picture& picture) {
    const std::string path = dir_ + "/" + name;
    if (!WritePpm(path, picture)) {
      std::fprintf(stderr, "capture_frames: cannot write %s\n", path.c_str());
      failed_ = true;
    }
  }

  platform::CaptureSchedule schedule_;
  std::string dir_;
  std::int64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const auto schedule = argc == 4 ? platform::ParseCaptureSchedule(argv[2]) : std::nullopt;
  const platform::ShowProgram* program = argc == 4 ? FindProgram(argv[1]) : nullptr;
  if (!schedule || program == nullptr) {
    std::fputs("usage: capture_frames intro|miniintro STRIDE,LIMIT DIR\n", stderr);
    return 2;
  }
  CapturingHost host(*schedule, argv[3]);
  return platform::PlayShow(program->show, host,
                            platform::TicksFromTimeOfDay(platform::kReproducibleStartTime));
}
