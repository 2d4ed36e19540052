/*
 * Plays a show again and again until the host declines another round. A replay, or a yes from
 * PlayAgain, powers the machine on anew and goes back to the top; otherwise the host's Finish
 * supplies the return value.
 */
#include "platform/pc/show_runner.h"

#include <string>

#include "platform/pc/machine.h"
#include "platform/pc/runtime.h"
#include "platform/pc/scanout.h"
#include "platform/pc/trace.h"

namespace platform {

int PlayOn(Show show, Host& host) {
  for (;;) {
    SetHost(&host);
    int exit_code = 0;
    try {
      show();
    } catch (const ProgramEnd& end) {
      exit_code = end.exit_code;
    } catch (const ProgramReplay&) {
      PowerOnAgain();
      // No exit event is traced for a run that ends this way, and the host is not asked.
      continue;
    }
    // The trace ends with the run it covers, before the last screen is held.
    TraceEvent(TraceKind::kExit, std::to_string(exit_code));
    CloseTrace();
    const Picture last_screen = ComposeScreen();
    const Screen screen = ScreenShowing(last_screen);
    if (host.PlayAgain(screen, virtual_clock.now, exit_code)) {
      PowerOnAgain();
      continue;
    }
    const int process_exit_code = host.Finish(screen, virtual_clock.now, exit_code);
    SetHost(nullptr);
    return process_exit_code;
  }
}

int PlayShow(Show show, Host& host, std::uint32_t ticks_at_start) {
  PowerOn(ticks_at_start);
  return PlayOn(show, host);
}

}  // namespace platform
