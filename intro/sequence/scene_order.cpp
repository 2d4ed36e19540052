#include "intro/kernel/display.h"
#include "intro/scenes/scenes.h"
#include "intro/sequence/sequence.h"
#include "platform/pc/runtime.h"

namespace intro {

void RunSceneOrder() {
  RunSwirlScene();  // allocates the offscreen buffer for the rest of the show
  RunPrismScene();
  RunStarfieldScene();
  RunCreditsScene();
  FreeOffscreen();
  SetVideoMode(VideoMode::kText);
  platform::WriteLine("GRIITS TO KWOMPA");
}

void RunIntro() {
  RunOpening();
  RunSceneOrder();
}

}  // namespace intro
