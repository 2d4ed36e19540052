// The whole of intro played headless, as `intro --headless` plays it: the wall
// time of one show and how many frames of the VGA's 70 Hz it emulates a
// second. Run it from the build directory, where the picture lies.
//
// The show's length is that of the run the player maps, the same in every
// run.
#include <benchmark/benchmark.h>

#include <vector>

#include "intro/sequence/sequence.h"
#include "platform/command_line/program.h"
#include "platform/pc/time_of_day.h"
#include "platform/pc/vga_timing.h"
#include "platform/runner/checkpoint_maker.h"
#include "platform/runner/show_map.h"
#include "platform/runner/show_runner.h"

namespace {

void BM_WholeIntroHeadless(benchmark::State& state) {
  const double length_s = [] {
    platform::ShowRunner runner(intro::RunIntro,
                                platform::TicksFromTimeOfDay(platform::kReproducibleStartTime));
    return platform::MapShow(runner, nullptr).length / 1e9;
  }();
  double virtual_seconds = 0;
  for (auto _ : state) {
    std::vector<char*> argv = {const_cast<char*>("intro"), const_cast<char*>("--headless")};
    benchmark::DoNotOptimize(
        platform::RunProgram(static_cast<int>(argv.size()), argv.data(), intro::kProgram));
    virtual_seconds += length_s;
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["show_virtual_s"] = virtual_seconds / runs;
  state.counters["vga_frames_per_s"] = benchmark::Counter(
      virtual_seconds * platform::vga_timing::kFramesPerSecond, benchmark::Counter::kIsRate);
  state.counters["virtual_s_per_s"] = benchmark::Counter(virtual_seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeIntroHeadless)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
