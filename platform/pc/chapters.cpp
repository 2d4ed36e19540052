#include "platform/pc/chapters.h"

#include "platform/pc/host_heap_watch.h"
#include "platform/pc/running_pc.h"

namespace platform {

void BeginChapter(std::string_view name) {
  // The beam's frame is the first whose picture can show the new part; the
  // runner tells the host at the frame's end.
  const HostSideBlocks runners_list;
  running_pc->side.chapters.push_back({name, machine().scanout.frame, virtual_clock().now});
}

}  // namespace platform
