// How long a seek in intro takes to show its first picture, at ten points
// spread over the show, and how fast the show plays unseen. A seek back is
// the longest kind: the show plays from power-on to the point unseen, then
// the first picture is composed; this times exactly that, up to the moment
// the picture reaches the host. Run it from the build directory, where the
// picture lies.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "intro/sequence/sequence.h"
#include "platform/pc/machine.h"
#include "platform/pc/show_runner.h"
#include "platform/pc/time_of_day.h"
#include "platform/player/play_time.h"
#include "platform/player/player.h"
#include "platform/player/show_map.h"

namespace {

using platform::Nanoseconds;

// Wants pictures, and ends the program at the first one.
class FirstPictureHost : public platform::Host {
 public:
  bool WantsPictures() const override { return true; }
  void OnFrame(const platform::Screen&, std::int64_t frame, Nanoseconds) override { shown = frame; }
  void OnFrameEnd(Nanoseconds, platform::FrameInput& input) override {
    if (shown >= 0) input.RequestEnd(0);
  }
  int Finish(const platform::Screen&, Nanoseconds, int exit_code) override { return exit_code; }
  std::int64_t shown = -1;
};

const platform::ShowMap& IntroMap() {
  static const platform::ShowMap map = [] {
    platform::PowerOn(platform::TicksFromTimeOfDay(platform::kReproducibleStartTime));
    return platform::MapShow(intro::RunIntro);
  }();
  return map;
}

void BM_SeekToFirstPicture(benchmark::State& state) {
  const platform::ShowMap& map = IntroMap();
  // The middles of ten equal stretches of the show.
  const std::int64_t target = (2 * state.range(0) + 1) * map.frames / 20;
  for (auto _ : state) {
    platform::PowerOn(platform::TicksFromTimeOfDay(platform::kReproducibleStartTime));
    FirstPictureHost host;
    platform::Player player(host, nullptr, {map, target, {}, {}});
    platform::PlayOn(intro::RunIntro, player);
    if (host.shown != target) state.SkipWithError("the seek landed elsewhere");
  }
  state.counters["at_s"] = platform::FrameTime(target) / 1e9;
}
BENCHMARK(BM_SeekToFirstPicture)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole show unseen, as the player finds its chapters and as a seek
// plays towards its point.
void BM_WholeIntroUnseen(benchmark::State& state) {
  double virtual_seconds = 0;
  for (auto _ : state) {
    platform::PowerOn(platform::TicksFromTimeOfDay(platform::kReproducibleStartTime));
    virtual_seconds += platform::MapShow(intro::RunIntro).length / 1e9;
  }
  state.counters["virtual_s_per_s"] = benchmark::Counter(virtual_seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeIntroUnseen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
