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

namespace {

// Records the whole of miniintro into `path` as `miniintro --record PATH
// --hold 0` does; false when the recording failed.
bool Record(std::string path) {
  std::vector<char*> argv = {const_cast<char*>("miniintro"), const_cast<char*>("--record"), path.data(),
                             const_cast<char*>("--hold"), const_cast<char*>("0")};
  return platform::RunProgram(static_cast<int>(argv.size()), argv.data(), miniintro::kProgram) == 0;
}

// The frames a recording holds, every format alike: those of a folder of
// PNG frames, one file each, recorded once.
double FramesOfARecording(const std::string& folder) {
  static const double frames = [&] {
    const std::string frames_folder = folder + "/counted/";
    if (!Record(frames_folder)) return 0.0;
    double count = 0;
    for ([[maybe_unused]] const auto& file : std::filesystem::directory_iterator(frames_folder)) ++count;
    std::filesystem::remove_all(frames_folder);
    return count;
  }();
  return frames;
}

void BM_RecordMiniintro(benchmark::State& state, const char* name) {
  std::string folder = (std::filesystem::temp_directory_path() / "recording_benchmark_XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const double frames_each = FramesOfARecording(folder);
  if (frames_each == 0) {
    state.SkipWithError("the frames could not be counted");
    std::filesystem::remove_all(folder);
    return;
  }
  const std::string path = folder + "/" + name;
  double frames = 0;
  for (auto _ : state) {
    if (!Record(path)) {
      state.SkipWithError("the recording failed");
      break;
    }
    frames += frames_each;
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
BENCHMARK_CAPTURE(BM_RecordMiniintro, webm, "show.webm")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_RecordMiniintro, webp, "show.webp")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_RecordMiniintro, png_folder, "frames/")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
