// The window's drawing of a whole picture by the processor (SDL's software
// renderer, where the host scales it itself): nearest against sharp, in the
// usual window and in full screen on 1920x1080.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "platform/host_support/picture_fit.h"

namespace {

using platform::Picture;
using platform::Rect;

void BM_DrawWholePicture(benchmark::State& state, bool sharp, int width, int height) {
  Picture source;
  source.Resize(platform::kGraphicsWidth, platform::kGraphicsHeight);
  std::mt19937 random(1);
  for (std::uint32_t& pixel : source.pixels) pixel = random() & 0xffffff;
  Picture output;
  output.Resize(width, height);
  const Rect fit = platform::FitFourByThree(width, height);
  const auto draw = sharp ? platform::DrawSharpRows : platform::DrawNearestRows;
  for (auto _ : state) {
    draw(source, fit, output.pixels.data(), width, width, 0, height);
    benchmark::DoNotOptimize(output.pixels.data());
  }
}

BENCHMARK_CAPTURE(BM_DrawWholePicture, nearest_960x720, false, 960, 720)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawWholePicture, sharp_960x720, true, 960, 720)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawWholePicture, nearest_1920x1080, false, 1920, 1080)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawWholePicture, sharp_1920x1080, true, 1920, 1080)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
