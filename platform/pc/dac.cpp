/*
 * Replaces all entries at once and drops any half-written colour.
 */
#include "platform/pc/dac.h"

#include "platform/pc/running_pc.h"

namespace platform {

void DacLoad(const Palette& palette) {
  dac().entries = palette;
  dac().write_index = 0;
  dac().component = 0;
}

}  // namespace platform
