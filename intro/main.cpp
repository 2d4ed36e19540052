#include "intro/sequence/sequence.h"
#include "platform/program.h"

int main(int argc, char** argv) { return platform::RunProgram(argc, argv, "intro", intro::RunIntro); }
