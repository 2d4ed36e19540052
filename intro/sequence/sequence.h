// The show's time line: the opening, then the scenes in order and the end.
#pragma once

namespace intro {

// Start-up, the title and its melt, the picture faded in and held.
void RunOpening();
// The four scenes, then the farewell line in text mode.
void RunSceneOrder();

// The whole show: the program's main block.
void RunIntro();

}  // namespace intro
