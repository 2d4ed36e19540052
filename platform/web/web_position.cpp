// Where the show is, for the page's clock, timeline and links, which follow
// virtual time between pictures too: the show's worker asks ten times a
// second, and tells the page when a report is due.
#include <emscripten.h>

#include "platform/web/web_host.h"

// The frame shown last, or -1 while no show plays.
extern "C" EMSCRIPTEN_KEEPALIVE double WebFrame() {
  const auto frame = platform::PlayingFrame();
  return frame ? static_cast<double>(*frame) : -1;
}
