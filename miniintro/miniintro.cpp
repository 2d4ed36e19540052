#include "miniintro/miniintro.h"

#include "platform/pc/runtime.h"

namespace miniintro {

void RunMiniIntro() {
  SetVideoMode(0x03);
  ShowTitleCards();
  SetVideoMode(0x13);
  RunNoiseBurst();
  RunRowPattern();  // over the noise: nothing is cleared in between
  SetVideoMode(0x03);
  platform::ClearScreen();
  WriteGreetings();
  for (int second = 0; second < 3; ++second) platform::Delay(1000);
  platform::ClearScreen();
}

}  // namespace miniintro
