// How long a seek in intro takes to show its first picture (a frame back,
// backwards play), and how fast the show plays unseen. A seek restores the latest checkpoint before its
// frame, plays the rest unseen and composes the first picture; this times exactly that, from the request to
// the moment the picture reaches the host. Run it from the build directory, where the picture lies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "intro/sequence/sequence.h"
#include "platform/pc/time_of_day.h"
#include "platform/pc/vga_timing.h"
#include "platform/player/play_time.h"
#include "platform/runner/checkpoint_maker.h"
#include "platform/runner/show_map.h"
#include "platform/runner/show_runner.h"
#include "platform/runner/snapshot.h"

namespace {

using platform::Nanoseconds;

// Wants every picture and notes the last one's frame.
class PictureHost : public platform::Host {
 public:
  bool WantsPictures() const override { return true; }
  void OnFrame(const platform::Screen&, std::int64_t frame, Nanoseconds) override { shown = frame; }
  std::int64_t shown = -1;
};

std::uint32_t StartTicks() { return platform::TicksFromTimeOfDay(platform::kReproducibleStartTime); }

// One runner with the checkpoints of the whole show, as a player has them.
struct CheckpointedIntro {
  platform::ShowRunner runner{intro::RunIntro, StartTicks()};
  platform::Checkpoints checkpoints;
  platform::ShowMap map = platform::MapShow(runner, &checkpoints);

  // Goes to `frame` and composes its picture; true if it was that frame's.
  bool ShowAt(std::int64_t frame) {
    runner.GoTo(frame, &checkpoints);
    PictureHost host;
    runner.RunFrame(host);
    return host.shown == frame;
  }
};

CheckpointedIntro& Intro() {
  static CheckpointedIntro intro;
  return intro;
}

void BM_SeekToFirstPicture(benchmark::State& state) {
  CheckpointedIntro& intro = Intro();
  // The middles of ten equal stretches of the show.
  const std::int64_t target = (2 * state.range(0) + 1) * intro.map.frames / 20;
  for (auto _ : state) {
    if (!intro.ShowAt(target)) state.SkipWithError("the seek landed elsewhere");
  }
  state.counters["at_s"] = platform::FrameTime(target) / 1e9;
}
BENCHMARK(BM_SeekToFirstPicture)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100 seeks between random moments of the show, back and forth: the worst
// and the median time from the request to the first picture.
void BM_SeekAnywhere(benchmark::State& state) {
  CheckpointedIntro& intro = Intro();
  std::mt19937 random(20261225);
  std::uniform_int_distribution<std::int64_t> moment(0, intro.map.frames - 1);
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    for (int i = 0; i < 100; ++i) {
      state.PauseTiming();
      intro.ShowAt(moment(random));
      const std::int64_t target = moment(random);
      state.ResumeTiming();
      const auto start = std::chrono::steady_clock::now();
      const bool landed = intro.ShowAt(target);
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (!landed) state.SkipWithError("the seek landed elsewhere");
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["worst_ms"] = ms.back();
  state.counters["median_ms"] = (ms[49] + ms[50]) / 2;
  state.counters["checkpoints"] = static_cast<double>(intro.checkpoints.count());
  state.counters["checkpoint_MB"] = intro.checkpoints.bytes() / 1e6;
}
BENCHMARK(BM_SeekAnywhere)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A frame back (',' while paused) where it costs most: to the last frame
// before a checkpoint, the 31 after the one before it played unseen.
void BM_StepBack(benchmark::State& state) {
  CheckpointedIntro& intro = Intro();
  const std::int64_t shown = (state.range(0) + 1) * intro.map.frames / 10 / platform::kCheckpointSpacing *
                             platform::kCheckpointSpacing;
  for (auto _ : state) {
    if (!intro.ShowAt(shown - 1)) state.SkipWithError("the step landed elsewhere");
  }
  state.counters["at_s"] = platform::FrameTime(shown) / 1e9;
}
BENCHMARK(BM_StepBack)->DenseRange(0, 8, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A second of backwards play ('r' held): 70 frames, each a seek to the
// frame before the last one shown and its picture, from the middle of the
// starfield. The worst frame against a frame's time (14.3 ms) says whether
// the picture keeps up.
void BM_PlayBackwards70Frames(benchmark::State& state) {
  CheckpointedIntro& intro = Intro();
  const std::int64_t start = intro.map.Find("starfield")->frame + 1000;
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    for (std::int64_t frame = start - 1; frame >= start - 70; --frame) {
      const auto begin = std::chrono::steady_clock::now();
      if (!intro.ShowAt(frame)) state.SkipWithError("a frame back landed elsewhere");
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["worst_frame_ms"] = ms.back();
  state.counters["median_frame_ms"] = (ms[34] + ms[35]) / 2;
  state.counters["frame_time_ms"] = 1000 / platform::vga_timing::kFramesPerSecond;
}
BENCHMARK(BM_PlayBackwards70Frames)->Unit(benchmark::kMillisecond)->UseRealTime();

// Taking a snapshot in the middle of the show, and putting it back.
void BM_SaveSnapshot(benchmark::State& state) {
  CheckpointedIntro& intro = Intro();
  intro.runner.GoTo(intro.map.frames / 2, &intro.checkpoints);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = intro.runner.Save().bytes();
  state.counters["snapshot_kB"] = bytes / 1e3;
}
BENCHMARK(BM_SaveSnapshot)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RestoreSnapshot(benchmark::State& state) {
  CheckpointedIntro& intro = Intro();
  intro.runner.GoTo(intro.map.frames / 2, &intro.checkpoints);
  const platform::Snapshot snapshot = intro.runner.Save();
  for (auto _ : state) intro.runner.Restore(snapshot);
}
BENCHMARK(BM_RestoreSnapshot)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The whole show unseen, as the player finds its chapters and makes its
// checkpoints.
void BM_WholeIntroUnseen(benchmark::State& state) {
  double virtual_seconds = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    platform::ShowRunner runner(intro::RunIntro, StartTicks());
    const platform::ShowMap map = platform::MapShow(runner, nullptr);
    virtual_seconds += map.length / 1e9;
    frames = map.frames;
  }
  state.counters["virtual_s_per_s"] = benchmark::Counter(virtual_seconds, benchmark::Counter::kIsRate);
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_WholeIntroUnseen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
