/*
 * Plays the second intro from start to end, marking each chapter before its part begins. Text mode
 * serves the cards and the greetings, graphics mode the noise and the pattern between them.
 */
#include "miniintro/miniintro.h"

#include "platform/pc/chapters.h"
#include "platform/pc/runtime.h"

namespace miniintro {

void RunMiniIntro() {
  platform::BeginChapter("cards");
  SetVideoMode(VideoMode::kText);
  ShowTitleCards();
  platform::BeginChapter("noise");
  SetVideoMode(VideoMode::kGraphics);
  RunNoiseBurst();
  platform::BeginChapter("pattern");
  RunRowPattern();  // over the noise: nothing is cleared in between
  platform::BeginChapter("greetings");
  SetVideoMode(VideoMode::kText);
  platform::ClearScreen();
  WriteGreetings();
  for (int second = 0; second < 3; ++second) platform::Delay(1000);
  platform::ClearScreen();
}

}  // namespace miniintro
