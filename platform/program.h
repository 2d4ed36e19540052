// Runs a show on the emulated PC: reads the platform's options, sets up the
// host, plays the show to its end and returns the process exit code.
#pragma once

namespace platform {

using Show = void (*)();

int RunProgram(int argc, char** argv, const char* name, Show show);

}  // namespace platform
