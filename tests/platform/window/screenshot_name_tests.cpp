#include <gtest/gtest.h>

#include "platform/window/screenshot.h"

namespace platform {
namespace {

// The clock's time and the frame: a folder of shots sorts in show order.
TEST(ScreenshotNameTest, NamesTheProgramTheTimeAndTheFrame) {
  const struct {
    std::int64_t frame;
    const char* name;
  } cases[] = {
      {0, "intro-0-00-0-f0"},
      {2840, "intro-0-40-5-f2840"},
      {4205, "intro-1-00-0-f4205"},
      {6480, "intro-1-32-5-f6480"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenshotName("intro", c.frame), c.name) << c.frame;
}

}  // namespace
}  // namespace platform
