#include "intro/sequence/sequence.h"

namespace intro {

// Not built yet.
void RunOpening() {}

}  // namespace intro
