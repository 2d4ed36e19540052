// A headless recording of the whole of miniintro, as `miniintro --record
// FILE --hold 0` makes it, in each format: frames recorded per wall second at
// the default 960x720. Encoders use the machine's cores; note `nproc` with the
// figures.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "miniintro/miniintro.h"
#include "platform/command_line/program.h"
#include "platform/pc/clock.h"
#include "platform/pc/vga_timing.h"

namespace {

void BM_RecordMiniintro(benchmark::State& state, const char* name) {
  std::string folder = (std::filesystem::temp_directory_path() / "recording_benchmark_XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string path = folder + "/" + name;
  double frames = 0;
  for (auto _ : state) {
    std::vector<char*> argv = {const_cast<char*>("miniintro"), const_cast<char*>("--record"), path.data(),
                               const_cast<char*>("--hold"), const_cast<char*>("0")};
    if (platform::RunProgram(static_cast<int>(argv.size()), argv.data(), miniintro::kProgram) != 0) {
      state.SkipWithError("the recording failed");
      break;
    }
    // Every frame the beam finished, and the last screen.
    frames += platform::virtual_clock().now / platform::vga_timing::FrameStart(1) + 1;
  }
  std::filesystem::remove_all(folder);
  state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_RecordMiniintro, mp4, "show.mp4")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_RecordMiniintro, mkv, "show.mkv")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_RecordMiniintro, gif, "show.gif")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_RecordMiniintro, png_folder, "frames/")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
