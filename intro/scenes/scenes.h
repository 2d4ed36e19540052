// The four effect scenes, each one frame loop that plays to its end.
#pragma once

namespace intro {

void RunSwirlScene();
void RunPrismScene();
void RunStarfieldScene();
void RunCreditsScene();

}  // namespace intro
