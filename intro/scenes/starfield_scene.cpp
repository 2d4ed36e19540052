#include "intro/scenes/scenes.h"

namespace intro {

// Not built yet: the scene plays no frames.
void RunStarfieldScene() {}

}  // namespace intro
