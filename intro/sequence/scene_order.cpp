/*
 * Runs the opening and then the four scenes, marking a chapter before each. The order matters: the
 * swirl allocates the offscreen buffer, which is freed only after the credits, before the return
 * to text mode.
 */
#include "intro/kernel/display.h"
#include "intro/scenes/scenes.h"
#include "intro/sequence/sequence.h"
#include "platform/pc/chapters.h"
#include "platform/pc/runtime.h"

namespace intro {

void RunSceneOrder() {
  platform::BeginChapter("swirl");
  RunSwirlScene();  // allocates the offscreen buffer for the rest of the show
  platform::BeginChapter("prism");
  RunPrismScene();
  platform::BeginChapter("starfield");
  RunStarfieldScene();
  platform::BeginChapter("credits");
  RunCreditsScene();
  platform::BeginChapter("farewell");
  FreeOffscreen();
  SetVideoMode(VideoMode::kText);
  platform::WriteLine("GRIITS TO KWOMPA");
}

void RunIntro() {
  RunOpening();
  RunSceneOrder();
}

}  // namespace intro
