#include "miniintro/miniintro.h"

#include "platform/pc/runtime.h"

namespace miniintro {

void RunMiniIntro() {
  SetVideoMode(VideoMode::kText);
  ShowTitleCards();
  SetVideoMode(VideoMode::kGraphics);
  RunNoiseBurst();
  RunRowPattern();  // over the noise: nothing is cleared in between
  SetVideoMode(VideoMode::kText);
  platform::ClearScreen();
  WriteGreetings();
  for (int second = 0; second < 3; ++second) platform::Delay(1000);
  platform::ClearScreen();
}

}  // namespace miniintro
