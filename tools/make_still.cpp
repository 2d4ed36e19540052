// Writes one frame of a program's headless run as a PNG: the picture the web
// page shows on the program's card.
//
//   make_still PROGRAM FRAME OUT.png
//
// PROGRAM is intro or miniintro; the run starts at the time of day every
// headless run starts at, so the same frame gives the same picture. intro
// reads its picture from the current directory, as on the PC.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/host_support/output_file.h"
#include "platform/pc/host.h"
#include "platform/png/png_writer.h"
#include "platform/runner/play_show.h"
#include "platform/runner/show_runner.h"
#include "programs.h"

namespace {

// The stills are made once a build and kept small.
constexpr int kCompression = 9;

class StillHost : public platform::Host {
 public:
  explicit StillHost(std::int64_t frame) : frame_(frame) {}

  bool WantsPictures() const override { return true; }

  void OnFrame(const platform::Screen& screen, std::int64_t frame, platform::Nanoseconds) override {
    if (frame == frame_) still_ = screen.picture;
  }

  // The show need not go on once the still is taken.
  void OnFrameEnd(platform::Nanoseconds, platform::FrameInput& input) override {
    if (!still_.pixels.empty()) input.RequestEnd(0);
  }

  const platform::Picture& still() const { return still_; }

 private:
  std::int64_t frame_;
  platform::Picture still_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string_view program = argc == 4 ? argv[1] : "";
  std::int64_t frame = -1;
  const std::string_view frame_text = argc == 4 ? argv[2] : "";
  const auto [end, parse_error] =
      std::from_chars(frame_text.data(), frame_text.data() + frame_text.size(), frame);
  if (FindProgram(program) == nullptr || parse_error != std::errc{} ||
      end != frame_text.data() + frame_text.size() || frame < 0) {
    std::fputs("usage: make_still intro|miniintro FRAME OUT.png\n", stderr);
    return 2;
  }
  // Written beside its place and renamed there whole, so that a failed run
  // leaves the previous still as it was; a place that cannot be written is
  // refused before the show plays.
  std::string error;
  const auto file = platform::OutputFile::Create(argv[3], &error);
  if (file == nullptr) {
    std::fprintf(stderr, "make_still: %s\n", error.c_str());
    return platform::kOutputFailedExitCode;
  }
  StillHost host(frame);
  platform::PlayShow(FindProgram(program)->show, host,
                     platform::TicksFromTimeOfDay(platform::kReproducibleStartTime));
  if (host.still().pixels.empty()) {
    std::fprintf(stderr, "make_still: %.*s ends before frame %lld\n", static_cast<int>(program.size()),
                 program.data(), static_cast<long long>(frame));
    return 1;
  }
  std::FILE* stream = file->OpenStream();
  if (stream == nullptr) {
    error = file->WriteError(errno);
  } else {
    const bool written = platform::WritePngTo(stream, host.still(), kCompression);
    if (std::fclose(stream) != 0 || !written) {
      error = file->WriteError(EIO);
    } else {
      file->Complete(&error);
    }
  }
  if (!error.empty()) {
    std::fprintf(stderr, "make_still: %s\n", error.c_str());
    return platform::kOutputFailedExitCode;
  }
  return 0;
}
