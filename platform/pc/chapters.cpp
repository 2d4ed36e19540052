#include "platform/pc/chapters.h"

#include "platform/pc/host.h"
#include "platform/pc/machine.h"

namespace platform {

void BeginChapter(std::string_view name) {
  // The beam's frame is the first whose picture can show the new part.
  if (Host* host = CurrentHost()) host->OnChapter(name, machine.scanout.frame, virtual_clock.now);
}

}  // namespace platform
