// Runs a show on the emulated PC: reads the platform's options, sets up the
// host, plays the show to its end and returns the process exit code.
#pragma once

#include "platform/pc/clock.h"
#include "platform/pc/show_runner.h"

namespace platform {

// `expected_duration` is the virtual time the whole show takes, for the
// progress of a recording (0: unknown); `data_file` is the file the show reads
// from the PC's current folder (null: none); `chapter_names` are the chapters
// the show marks, in order, for --help.
int RunProgram(int argc, char** argv, const char* name, Show show, Nanoseconds expected_duration = 0,
               const char* data_file = nullptr, const char* chapter_names = "");

}  // namespace platform
