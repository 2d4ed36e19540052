#include "miniintro/miniintro.h"
#include "platform/command_line/program.h"

// How long the whole show runs in virtual time (a headless run to its end),
// for the progress of a recording.
constexpr platform::Nanoseconds kShowLength = 8'867'524'000;

int main(int argc, char** argv) {
  return platform::RunProgram(argc, argv, "miniintro", miniintro::RunMiniIntro, kShowLength, nullptr,
                              miniintro::kChapterNames);
}
