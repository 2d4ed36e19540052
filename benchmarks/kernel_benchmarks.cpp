// The drawing kernel's costs on the host. SmoothRange is a chain of
// dependent bytes, so it is set against two floors: the same chain carried
// through memory (each byte waits for the store of the one before) and in a
// register (each byte waits for one add and one shift).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "intro/globals.h"
#include "intro/kernel/display.h"
#include "intro/kernel/font.h"
#include "intro/kernel/lines.h"
#include "intro/kernel/smoothing.h"
#include "intro/scenes/starfield_scene.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/running_pc.h"

namespace {

using namespace intro;

// A machine reset empties the heap, so the buffer is taken afresh each time.
void PrepareMachine() {
  platform::PowerOn(0);
  SetVideoMode(VideoMode::kGraphics);
  AllocOffscreen();
  std::mt19937 generator(1);
  for (std::uint32_t i = 0; i < kFrameBytes; ++i)
    globals().offscreen_buffer[i] = static_cast<std::uint8_t>(generator());
  for (auto& byte : platform::display_memory()) byte = static_cast<std::uint8_t>(generator());
}

void PerByte(benchmark::State& state, std::int64_t bytes) {
  state.SetItemsProcessed(state.iterations() * bytes);
  state.counters["per_byte"] =
      benchmark::Counter(static_cast<double>(bytes),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SmoothRange(benchmark::State& state, SmoothInstance instance) {
  PrepareMachine();
  for (auto _ : state) {
    SmoothRange(instance);
    benchmark::ClobberMemory();
  }
  PerByte(state, instance.last - instance.first + 1);
}
BENCHMARK_CAPTURE(BM_SmoothRange, title_melt, kTitleMelt);
BENCHMARK_CAPTURE(BM_SmoothRange, swirl_smoothing, kSwirlSmoothing);
BENCHMARK_CAPTURE(BM_SmoothRange, prism_trail, kPrismTrail);
BENCHMARK_CAPTURE(BM_SmoothRange, prism_melt, kPrismMelt);
BENCHMARK_CAPTURE(BM_SmoothRange, smoulder, kSmoulder);
BENCHMARK_CAPTURE(BM_SmoothRange, credits_smoothing, kCreditsSmoothing);

constexpr std::int64_t kFloorBytes = 64000;

// buffer[i] = (buffer[i - 1] + other[i]) >> 2, each byte reloaded from memory.
void BM_ChainFloorThroughMemory(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(kFloorBytes, 1), other(kFloorBytes, 2);
  for (auto _ : state) {
    for (std::int64_t i = 1; i < kFloorBytes; ++i) {
      buffer[i] = static_cast<std::uint8_t>((buffer[i - 1] + other[i]) >> 2);
      asm volatile("" ::: "memory");
    }
    benchmark::ClobberMemory();
  }
  PerByte(state, kFloorBytes - 1);
}
BENCHMARK(BM_ChainFloorThroughMemory);

// The same chain with the byte before kept in a register.
void BM_ChainFloorInRegister(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(kFloorBytes, 1);
  std::vector<std::uint16_t> other(kFloorBytes, 600);
  for (auto _ : state) {
    unsigned x = buffer[0];
    for (std::int64_t i = 1; i < kFloorBytes; ++i) {
      x = (x + other[i]) >> 2;
      buffer[i] = static_cast<std::uint8_t>(x);
    }
    benchmark::ClobberMemory();
  }
  PerByte(state, kFloorBytes - 1);
}
BENCHMARK(BM_ChainFloorInRegister);

// One frame of the starfield's projection: the 500 stars projected and
// stepped nearer, from depths spread over the whole cycle.
void BM_ProjectStars(benchmark::State& state) {
  Star stars[kStarCount];
  for (int i = 0; i < kStarCount; ++i) {
    stars[i] = {static_cast<std::int16_t>(i < kStarCount / 2 ? -220 : 220),
                static_cast<std::int16_t>(i % 200 - 100), static_cast<std::int16_t>(i * 7 % 200), 0, 0};
  }
  for (auto _ : state) {
    for (Star& star : stars) ProjectStar(star);
    for (Star& star : stars) star.depth = static_cast<std::int16_t>(star.depth - 5);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kStarCount);
}
BENCHMARK(BM_ProjectStars);

// One frame of the starfield's squares: 500 sprites straight into display
// memory, between the clock's deadlines as most of them are.
void BM_DrawStarSprites(benchmark::State& state) {
  PrepareMachine();
  for (auto _ : state) {
    for (int i = 0; i < kStarCount; ++i) {
      DrawSprite(static_cast<std::int16_t>(i * 7 % 320), static_cast<std::int16_t>(27 + i % 146), StarSprite);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kStarCount);
}
BENCHMARK(BM_DrawStarSprites);

// The same squares as ten plain copies each, the floor for the above.
void BM_DrawStarSpritesFloor(benchmark::State& state) {
  PrepareMachine();
  for (auto _ : state) {
    std::uint8_t* memory = platform::display_memory().data();
    for (int i = 0; i < kStarCount; ++i) {
      const int x = i * 7 % 320, y = 27 + i % 146;
      for (int r = 0; r < kSpriteSide; ++r) {
        std::memcpy(memory + static_cast<std::uint16_t>(320 * (y + r) + x), &StarSprite[kSpriteSide * r],
                    kSpriteSide);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kStarCount);
}
BENCHMARK(BM_DrawStarSpritesFloor);

void BM_FillTriangle(benchmark::State& state) {
  PrepareMachine();
  for (auto _ : state) {
    FillTriangle(60, 40, 250, 90, 140, 180, 17);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillTriangle);

void BM_BufferLine(benchmark::State& state) {
  PrepareMachine();
  for (auto _ : state) {
    BufferLine(30, 20, 290, 110, 15);   // x major
    BufferLine(200, 10, 120, 190, 15);  // y major, backwards
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BufferLine);

void BM_DrawTitle(benchmark::State& state) {
  PrepareMachine();
  for (auto _ : state) DrawTitle(10, 10, 2, "pleased@to@meet@you@mr@drob");
}
BENCHMARK(BM_DrawTitle);

void BM_DrawMessage(benchmark::State& state) {
  PrepareMachine();
  for (auto _ : state) DrawMessage(10, 10, 1, "pleased@to@meet@you@mr@drob");
}
BENCHMARK(BM_DrawMessage);

}  // namespace

BENCHMARK_MAIN();
