// The x-ray view's costs: drawing it at a window's and a recording's sizes,
// taking a frame's x-ray from the machine, and a whole show played with the
// frame's events gathered against one without. Run it from the build
// directory, where the picture lies.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "intro/sequence/sequence.h"
#include "miniintro/miniintro.h"
#include "platform/pc/time_of_day.h"
#include "platform/runner/headless_host.h"
#include "platform/runner/play_show.h"
#include "platform/runner/show_runner.h"
#include "platform/xray/xray_drawing.h"
#include "platform/xray/xray_frame.h"

namespace {

using namespace platform;

// Gathers every frame's events (or none), and keeps the x-ray, picture,
// machine and events of the frame `wanted` frames into `chapter`.
class Sampler : public Host {
 public:
  Sampler(std::string chapter, std::int64_t wanted, bool gathers)
      : chapter_(std::move(chapter)), wanted_(wanted), gathers_(gathers) {}
  bool WantsPictures() const override { return true; }
  bool WantsFrameEvents() const override { return gathers_; }
  void OnChapter(std::string_view name, std::int64_t frame, Nanoseconds) override {
    if (name == chapter_) first_ = frame;
  }
  void OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds at) override {
    if (!first_ || frame != *first_ + wanted_) return;
    xray = TakeXray(screen, frame, at, chapter_);
    picture = screen.picture;
    machine = *screen.machine;
    events = *screen.events;
  }

  std::optional<XrayFrame> xray;
  Picture picture;
  std::optional<Machine> machine;
  FrameEvents events;

 private:
  std::string chapter_;
  std::int64_t wanted_;
  bool gathers_;
  std::optional<std::int64_t> first_;
};

Sampler& Sample(bool intro) {
  static Sampler intro_sample("swirl", 300, true), miniintro_sample("noise", 30, true);
  Sampler& sample = intro ? intro_sample : miniintro_sample;
  if (!sample.xray) PlayShow(intro ? intro::RunIntro : miniintro::RunMiniIntro, sample, 0);
  return sample;
}

// Arguments: width, height, 1 for intro's swirl (its offscreen buffer), 0
// for miniintro's noise burst.
void BM_DrawXray(benchmark::State& state) {
  const Sampler& sample = Sample(state.range(2) == 1);
  Picture out;
  out.Resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    DrawXray(*sample.xray, sample.picture, out);
    benchmark::DoNotOptimize(out.pixels.data());
  }
}
BENCHMARK(BM_DrawXray)
    ->Args({960, 720, 0})
    ->Args({960, 720, 1})
    ->Args({1920, 1080, 1})
    ->Args({390, 844, 1})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMillisecond);

// Taking a frame's x-ray: copying what the view shows out of the machine
// and sorting the frame's events by line.
void BM_TakeXray(benchmark::State& state) {
  const Sampler& sample = Sample(state.range(0) == 1);
  const Screen screen{sample.picture, nullptr, {}, &*sample.machine, &sample.events};
  for (auto _ : state) benchmark::DoNotOptimize(TakeXray(screen, 0, 0, "").dac_writes);
}
BENCHMARK(BM_TakeXray)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole show headless, with every frame's events gathered (the view
// shown) and without (hidden): the cost of gathering. Argument: 1 for intro.
void BM_WholeShowGathering(benchmark::State& state) {
  const bool intro = state.range(0) == 1;
  const bool gathers = state.range(1) == 1;
  for (auto _ : state) {
    Sampler sample("", 0, gathers);
    benchmark::DoNotOptimize(PlayShow(intro ? intro::RunIntro : miniintro::RunMiniIntro, sample, 0));
  }
}
BENCHMARK(BM_WholeShowGathering)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
