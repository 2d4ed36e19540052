// No window: virtual time runs as fast as the host can go and nothing is
// shown. Every call of Host as it stands: nothing, and no last screen is
// composed for it.
#pragma once

#include "platform/pc/host.h"

namespace platform {

class HeadlessHost final : public Host {
 public:
  bool WantsLastScreen() const override { return false; }
};

}  // namespace platform
