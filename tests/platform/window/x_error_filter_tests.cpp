#include <gtest/gtest.h>

#include "platform/window/x_error_filter.h"

namespace platform {
namespace {

// The X protocol's numbers (X11/X.h, X11/Xproto.h), whose macros would clash
// with the test framework's names.
constexpr int kBadValue = 2, kBadWindow = 3, kBadMatch = 8, kBadDrawable = 9;
constexpr int kChangeProperty = 18, kSendEvent = 25, kTranslateCoords = 40, kPutImage = 72;

// Only a SendEvent to a window that is gone is let go: any other error, or
// that error from another request, still ends the program as Xlib has it.
TEST(XErrorFilterTest, LetsGoOfASendEventToAGoneWindowAlone) {
  const struct {
    int error_code, request_code;
    bool let_go;
  } cases[] = {
      {kBadWindow, kSendEvent, true},   {kBadWindow, kTranslateCoords, false},
      {kBadMatch, kSendEvent, false},   {kBadValue, kSendEvent, false},
      {kBadDrawable, kPutImage, false}, {kBadWindow, kChangeProperty, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsWakeupToAGoneWindow(c.error_code, c.request_code), c.let_go)
        << c.error_code << " from request " << c.request_code;
  }
}

}  // namespace
}  // namespace platform
