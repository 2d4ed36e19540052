// The PC's current folder for a run, and the one line that explains a file
// the show will not find there.
#pragma once

#include <string>

#include "platform/pc/machine.h"

namespace platform {

// Makes `folder` ("": the process's current folder) the current folder of
// the PC whose disk is `files`.
// When the show's `data_file` (null: it reads none) is missing there, returns
// one line for stderr (else ""): an installed program then reads its
// installed copy and says so; one run from the build tree says where the
// build put one. When something stands there that the PC cannot read (a file
// it may not open, a folder, a pipe, a device), the line says which, and the
// show goes on without it.
std::string SetUpShowFolder(const char* program, const std::string& folder, const char* data_file,
                            DosFiles& files);

}  // namespace platform
