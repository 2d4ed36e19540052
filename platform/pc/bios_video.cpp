/*
 * Sets a video mode by resetting its screen contents and palette, then switching the mode and
 * charging the time.
 */
#include "platform/pc/bios_video.h"

#include "platform/pc/costs.h"
#include "platform/pc/dac.h"
#include "platform/pc/default_palettes.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/trace.h"

namespace platform {

void BiosSetVideoMode(VideoMode mode) {
  TraceEvent(TraceKind::kMode, mode == VideoMode::kGraphics ? "13" : "03");
  if (mode == VideoMode::kGraphics) {
    display_memory().fill(0);
    MarkDisplayWritten(0, kDisplayMemorySize);
    DacLoad(GraphicsDefaultPalette());
    video_mode() = VideoMode::kGraphics;
  } else {
    ClearTextScreen();
    DacLoad(TextDefaultPalette());
    video_mode() = VideoMode::kText;
  }
  // Charged last, about 13.3 ms in one step, so a deadline it reaches finds the new mode complete.
  Spend(kModeSetNs);
}

}  // namespace platform
