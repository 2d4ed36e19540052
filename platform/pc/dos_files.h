// The PC's disk is a folder of the host: the show opens files by bare name in
// the PC's current folder.
#pragma once

#include <string>
#include <string_view>

#include "platform/pc/machine.h"

namespace platform {

// The host path that opening `name` reads.
std::string HostPath(std::string_view name);

}  // namespace platform
