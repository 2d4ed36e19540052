// The show's time line: the opening, then the scenes in order and the end.
#pragma once

#include "platform/pc/show_program.h"

namespace intro {

// Start-up, the title and its melt, the picture faded in and held.
void RunOpening();
// The four scenes, then the farewell line in text mode.
void RunSceneOrder();

// The whole show: the program's main block.
void RunIntro();

// The chapters RunIntro marks as it reaches them, in order, for the help
// text: listing them this way costs no run of the show.
inline constexpr const char* kChapterNames = "title, picture, swirl, prism, starfield, credits, farewell";

inline constexpr platform::ShowProgram kProgram{"intro", RunIntro, "kuva1.pcx", kChapterNames};

}  // namespace intro
