// The starfield scene's pieces that stand on their own: a star and its
// projection, and the opaque sprite draw.
#pragma once

#include <cstdint>

#include "intro/kernel/data/sprites.h"

namespace intro {

inline constexpr int kStarCount = 500;

struct Star {
  std::int16_t worldX;  // -220 for the left wall, 220 for the right; fixed
  std::int16_t worldY;  // -100..99; fixed
  std::int16_t depth;   // falls by 5 a frame and starts again at 100
  std::int16_t screenX;
  std::int16_t screenY;
};

// Screen position of the star's square from its current depth, in 16-bit
// arithmetic with division truncating toward zero; a star that has come
// closer than -115 starts again at depth 100.
void ProjectStar(Star& star);

// The 100 bytes of `sprite` with its top-left pixel at (x, y), straight into
// display memory; offsets wrap at 16 bits, nothing is clipped.
void DrawSprite(std::int16_t x, std::int16_t y, const SpriteTable& sprite);

}  // namespace intro
