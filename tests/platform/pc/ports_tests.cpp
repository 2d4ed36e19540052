/*
 * Checks emulated port reads and writes against the virtual clock and the keyboard state. The
 * fixture powers the machine on at time 0 before each test, so no test sees another's clock or
 * keys. A test then sets the clock or presses keys directly and looks at what InPort returns,
 * bearing in mind that the access itself moves the clock on.
 */
#include <gtest/gtest.h>

#include "platform/pc/clock.h"
#include "platform/pc/costs.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/ports.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/vga_timing.h"

namespace platform {
namespace {

using namespace vga_timing;

class PortsTest : public ::testing::Test {
 protected:
  void SetUp() override { PowerOn(0); }

  // The read takes kPortAccessNs and the bit is the one at its end, so callers pass the wanted
  // moment less that cost.
  bool RetraceBitAt(Nanoseconds moment) {
    virtual_clock().now = moment;
    return (InPort(kInputStatusPort) & kStatusVerticalRetrace) != 0;
  }
};

TEST_F(PortsTest, RetraceBitIsSetForTwoLinesOfEveryFrame) {
  for (std::int64_t frame : {0, 1, 69, 70000}) {
    const std::int64_t first = frame * kLinesPerFrame;
    EXPECT_FALSE(RetraceBitAt(LineStart(first + kRetraceStartLine) - kPortAccessNs - 1)) << frame;
    EXPECT_TRUE(RetraceBitAt(LineStart(first + kRetraceStartLine) - kPortAccessNs)) << frame;
    EXPECT_TRUE(RetraceBitAt(LineStart(first + kRetraceEndLine) - kPortAccessNs - 1)) << frame;
    EXPECT_FALSE(RetraceBitAt(LineStart(first + kRetraceEndLine) - kPortAccessNs)) << frame;
  }
}

TEST_F(PortsTest, RetraceBeginsAbout70TimesASecond) {
  EXPECT_NEAR(kFramesPerSecond, 70.086, 0.001);
  EXPECT_NEAR(1e9 / double(FrameStart(1)), 70.086, 0.001);
}

TEST_F(PortsTest, EveryAccessCostsAnIoCycle) {
  InPort(kInputStatusPort);
  OutPort(kDacWriteIndexPort, 0);
  EXPECT_EQ(virtual_clock().now, 2 * kPortAccessNs);
}

TEST_F(PortsTest, KeyboardPortHoldsTheLastScanCode) {
  KeyDown(kScanEsc);
  EXPECT_EQ(InPort(kKeyboardDataPort), 0x01);
  EXPECT_EQ(InPort(kKeyboardDataPort), 0x01) << "reading takes nothing out";
  KeyUp(kScanEsc);
  // A release is the press code with bit 7 set: 0x01 becomes 0x81.
  EXPECT_EQ(InPort(kKeyboardDataPort), 0x81);
  KeyDown(0x1e);
  EXPECT_EQ(InPort(kKeyboardDataPort), 0x1e);
}

TEST_F(PortsTest, PressedEscAppliesFromTheNthReadOn) {
  keyboard().esc_from_read = 3;
  EXPECT_NE(InPort(kKeyboardDataPort), 1);
  EXPECT_NE(InPort(kKeyboardDataPort), 1);
  EXPECT_EQ(InPort(kKeyboardDataPort), 1);
  EXPECT_EQ(InPort(kKeyboardDataPort), 1);
}

}  // namespace
}  // namespace platform
