/*
 * Pins the runtime's random numbers, heap, delay and halt to exact values. Those values hold only
 * from a fresh PowerOn(0), with the seed and the clock at 0. Calls that stop the program run
 * inside RunOnPc, which returns the exit code so that the test can go on.
 */
#include <gtest/gtest.h>

#include "platform/pc/clock.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/runtime.h"
#include "tests/platform/run_on_pc.h"

namespace platform {
namespace {

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { PowerOn(0); }
};

TEST_F(RuntimeTest, SeedAdvancesBeforeEachDraw) {
  EXPECT_EQ(NextRandomSeed(), 1u);
  EXPECT_EQ(NextRandomSeed(), 134775814u);
}

TEST_F(RuntimeTest, ScaledFormGivesTheFirstNoisePixels) {
  // x, y, colour of the first three pixels from seed 0.
  const int expected[3][3] = {{0, 6, 219}, {64, 54, 171}, {101, 32, 94}};
  for (const auto& pixel : expected) {
    EXPECT_EQ(RandomScaled(320), pixel[0]);
    // A draw is the seed times the range, divided by 2^32: the second seed, 134775814, times 200
    // gives 6.
    EXPECT_EQ(RandomScaled(200), pixel[1]);
    EXPECT_EQ(RandomScaled(255), pixel[2]);
  }
}

TEST_F(RuntimeTest, ModuloFormUsesTheHighWord) {
  // The first radius draws of the swirl: Random(32), Random(150), Random(100).
  RandomModulo(32);
  // The unused draw before this one still moves the seed. 134775814 >> 16 is 2056, and 2056 % 150
  // is 106, less 50 is 56.
  EXPECT_EQ(RandomModulo(150) - 50, 56);
  RandomModulo(100);
  RandomModulo(32);
  EXPECT_EQ(RandomModulo(150) - 50, -14);
}

TEST_F(RuntimeTest, HeapOverflowStopsWithError203) {
  SetHeapCapacity(100000);
  // Kept outside the run, so the block can be freed after error 203 has ended it.
  std::uint8_t* block = nullptr;
  EXPECT_EQ(RunOnPc([&] {
              block = GetMem(64000);
              EXPECT_EQ(HeapBytesInUse(), 64000u);
              GetMem(64000);
              ADD_FAILURE() << "the second block fit";
            }),
            203);
  FreeMem(block, 64000);
  EXPECT_EQ(HeapBytesInUse(), 0u);
}

TEST_F(RuntimeTest, FreedBlocksAreGivenAgainFirstFit) {
  std::uint8_t* first = GetMem(1000);
  std::uint8_t* second = GetMem(2000);
  EXPECT_EQ(second, first + 1000);
  FreeMem(first, 1000);
  EXPECT_EQ(GetMem(600), first);          // the gap before the second block
  EXPECT_EQ(GetMem(600), second + 2000);  // 400 left in the gap is too little
  EXPECT_EQ(HeapBytesInUse(), 3200u);
}

TEST_F(RuntimeTest, DelayLetsExactlyItsTimePass) {
  Delay(1000);
  EXPECT_EQ(virtual_clock().now, 1'000'000'000);
}

TEST_F(RuntimeTest, HaltEndsTheProgramWithItsCode) {
  bool after_halt = false;
  EXPECT_EQ(RunOnPc([&] {
              Halt(7);
              after_halt = true;
            }),
            7);
  EXPECT_FALSE(after_halt);
}

}  // namespace
}  // namespace platform
