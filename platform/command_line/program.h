// Runs a show on the emulated PC: reads the platform's options, sets up the
// host, plays the show to its end and returns the process exit code.
#pragma once

#include "platform/pc/show_program.h"

namespace platform {

int RunProgram(int argc, char** argv, const ShowProgram& program);

}  // namespace platform
