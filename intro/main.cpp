#include "intro/sequence/sequence.h"
#include "platform/command_line/program.h"

// How long the whole show runs in virtual time (a headless run to its end),
// for the progress of a recording. The exit line of the golden traces holds
// the same figure; a change of pacing changes both.
constexpr platform::Nanoseconds kShowLength = 92'368'186'000;

int main(int argc, char** argv) {
  return platform::RunProgram(argc, argv, "intro", intro::RunIntro, kShowLength, "kuva1.pcx",
                              intro::kChapterNames);
}
