/*
 * Hands the command line and the show to the shared runner.
 */
#include "miniintro/miniintro.h"
#include "platform/command_line/program.h"

int main(int argc, char** argv) { return platform::RunProgram(argc, argv, miniintro::kProgram); }
