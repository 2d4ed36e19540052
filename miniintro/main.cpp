#include "miniintro/miniintro.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  return platform::RunProgram(argc, argv, "miniintro", miniintro::RunMiniIntro);
}
