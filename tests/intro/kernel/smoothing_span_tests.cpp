/*
 * Checks that SmoothSpan gives the same bytes as a simple loop that replaces each byte by the mean
 * of four neighbours. The pass works in place, so a byte may read neighbours that were already
 * rewritten; the plan's form depends on how close behind those neighbours lie. The tests first
 * check the form chosen for each shape, then run each shape over many contents and lengths next to
 * PlainLoop, which takes its offsets from the same plan.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "intro/kernel/smoothing_span.h"

namespace intro {
namespace {

// The one-byte-at-a-time definition.
void PlainLoop(std::vector<std::uint8_t>& memory, std::int32_t lo, std::int32_t hi, const SpanPlan& plan) {
  // Ascending order is part of the definition: with offset -1, byte i reads the new value of byte
  // i - 1, not the old one.
  for (std::int32_t i = lo; i <= hi; ++i) {
    unsigned sum = 0;
    for (const std::int32_t offset : plan.offsets) sum += memory[i + offset];
    // Four bytes add up to at most 1020, so the shifted sum fits a byte; the remainder is dropped.
    memory[i] = static_cast<std::uint8_t>(sum >> 2);
  }
}

// a to d are the neighbours' offsets from the byte being written, negative for those behind it;
// form is what MakeSpanPlan must choose for them.
struct Shape {
  const char* name;
  std::int16_t a, b, c, d;
  SpanForm form;
};

// The show's shapes and others of each form.
const Shape kShapes[] = {
    {"swirl smoothing", 320, -1, 1, -320, SpanForm::kChainOfOne},
    {"title melt", 640, -1, 1, -640, SpanForm::kChainOfOne},
    {"smoulder", 180, -1, 1, -180, SpanForm::kChainOfOne},
    {"chain of one, the others just a block behind and the byte itself", -32, -1, 0, 33,
     SpanForm::kChainOfOne},
    {"credits smoothing", 320, -2, 2, -320, SpanForm::kChainOfTwo},
    {"chain of two, the others just a block behind and ahead", -32, 31, -2, 0, SpanForm::kChainOfTwo},
    {"prism trail", 640, -100, 100, -640, SpanForm::kBlocks},
    {"prism melt", 320, -40, 40, -320, SpanForm::kBlocks},
    {"two close behind", 320, -1, -2, -320, SpanForm::kSequential},
};

// Bytes of 254 and 255 test the rounding at the top: four of 255 give 255, but a single 254 among
// them makes the sum 1019 and the result 254.
struct Picture {
  const char* name;
  std::uint8_t (*byte)(std::mt19937& generator, std::size_t at);
};

// The extremes of the lanes' sums, and everything between.
const Picture kPictures[] = {
    {"all 0", [](std::mt19937&, std::size_t) -> std::uint8_t { return 0; }},
    {"all 255", [](std::mt19937&, std::size_t) -> std::uint8_t { return 255; }},
    {"random", [](std::mt19937& g, std::size_t) { return static_cast<std::uint8_t>(g()); }},
    {"0 and 255 at random", [](std::mt19937& g, std::size_t) -> std::uint8_t { return g() % 2 ? 255 : 0; }},
    {"254 and 255 at random",
     [](std::mt19937& g, std::size_t) -> std::uint8_t { return g() % 2 ? 255 : 254; }},
};

std::vector<SpanVectors> VectorsHere() {
  std::vector<SpanVectors> vectors = {SpanVectors::kBuild};
  // Added only when reported as available, since AVX2 instructions cannot run on a processor that
  // lacks them.
  if (FastestSpanVectors() == SpanVectors::kAvx2) vectors.push_back(SpanVectors::kAvx2);
  return vectors;
}

std::string Name(SpanVectors vectors) { return vectors == SpanVectors::kAvx2 ? "AVX2" : "the build's"; }

TEST(SmoothSpan, ThePlanFindsEachShapesForm) {
  for (const Shape& shape : kShapes) {
    EXPECT_EQ(MakeSpanPlan(shape.a, shape.b, shape.c, shape.d).form, shape.form) << shape.name;
  }
}

// Every form with every set of vectors this processor has, over spans of
// every length to a few blocks and over whole frames, each in a buffer just
// as long as its neighbours need, so that the span's reads reach both of the
// buffer's ends: the same bytes as the plain loop.
TEST(SmoothSpan, EveryFormGivesThePlainLoopsBytes) {
  constexpr std::int32_t kWhole = 64000;
  for (const SpanVectors vectors : VectorsHere()) {
    for (const Shape& shape : kShapes) {
      const SpanPlan plan = MakeSpanPlan(shape.a, shape.b, shape.c, shape.d);
      for (const Picture& picture : kPictures) {
        // Seeded anew for each picture, so that every set of vectors meets the same bytes; it then
        // runs on from length to length.
        std::mt19937 generator(5);
        const auto run = [&](std::int32_t length) {
          SCOPED_TRACE(testing::Message() << Name(vectors) << " vectors, " << shape.name << ", "
                                          << picture.name << ", " << length << " bytes");
          // With offsets from -320 to 320, a span of one byte makes 641 bytes and lo = hi = 320:
          // the reads touch bytes 0 and 640, the first and the last.
          std::vector<std::uint8_t> memory(static_cast<std::size_t>(length - plan.lowest + plan.highest));
          for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = picture.byte(generator, i);
          const std::int32_t lo = -plan.lowest;
          // Length 0 puts hi one below lo, and then nothing may change.
          const std::int32_t hi = lo + length - 1;
          std::vector<std::uint8_t> expected = memory;
          PlainLoop(expected, lo, hi, plan);
          SmoothSpan(memory.data(), lo, hi, plan, vectors);
          // Compares the whole buffer, so that a write outside the span fails as well.
          const auto mismatch = std::mismatch(memory.begin(), memory.end(), expected.begin());
          ASSERT_TRUE(mismatch.first == memory.end())
              << "first wrong byte at " << mismatch.first - memory.begin() - lo << " of the span";
        };
        for (std::int32_t length = 0; length <= 4 * kSmoothingBlock + 1; ++length) run(length);
        run(kWhole);
        run(kWhole + kSmoothingBlock - 1);
      }
    }
  }
}

}  // namespace
}  // namespace intro
