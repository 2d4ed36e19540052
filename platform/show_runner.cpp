/*
 * Plays one show on a freshly reset machine; a ProgramEnd thrown from it sets the exit code, and
 * returning normally gives 0.
 */
#include "platform/show_runner.h"

#include "platform/machine.h"
#include "platform/runtime.h"
#include "platform/scanout.h"

namespace platform {

int PlayShow(Show show, Host& host, std::uint32_t ticks_at_start) {
  ResetMachine(ticks_at_start);
  SetHost(&host);
  int exit_code = 0;
  try {
    show();
  } catch (const ProgramEnd& end) {
    exit_code = end.exit_code;
  }
  const int process_exit_code = host.Finish(ComposeScreen(), exit_code);
  SetHost(nullptr);
  return process_exit_code;
}

}  // namespace platform
