// The PC as the scenes find it: powered on and switched to mode 13h before each
// test; a trace a test leaves is put away after it.
#pragma once

#include <gtest/gtest.h>

#include "intro/kernel/display.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/trace.h"

namespace intro {

class GraphicsModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PowerOn(0);
    SetVideoMode(VideoMode::kGraphics);
  }
  void TearDown() override { platform::CloseTrace(); }
};

}  // namespace intro
