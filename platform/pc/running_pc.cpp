/*
 * Owns one PC per thread; each call destroys the last, ending references into it.
 */
#include "platform/pc/running_pc.h"

#include <memory>

namespace platform {

void PowerOn(std::uint32_t ticks_at_start) {
  thread_local std::unique_ptr<Pc> bench;
  bench = std::make_unique<Pc>(ticks_at_start);
  running_pc = bench.get();
}

}  // namespace platform
